// The browser baseline: SDL alone on the page's canvas, the way the game's page sets it up (a
// resizable high-DPI window over the whole viewport, an accelerated renderer with vsync, the
// 720 x 1280 canvas letterboxed by the logical size), drawing a battle frame the cheapest honest
// way at the browser's own pace: one opaque full-screen copy for the ground and the boards, then
// a tutorial battle's pictures (four units, their bars and badges, a few shots) copied from one
// texture, and the present. The browser test's clock times its frames as it times the game's.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kSprites = 24;

struct Page {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* ground = nullptr;
    SDL_Texture* sprite = nullptr;
    int frame = 0;
    bool told = false;
};

EM_JS(void, TellPageReady, (), { window.rexReady = true; });

// A texture of one colour with a lighter square inside, so the copies are textured draws.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, Uint32 outer, Uint32 inner) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, outer);
    const SDL_Rect middle{w / 4, h / 4, w / 2, h / 2};
    SDL_FillRect(surface, &middle, inner);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void Frame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    ++page.frame;
    SDL_RenderCopy(page.renderer, page.ground, nullptr, nullptr);
    for (int i = 0; i < kSprites; ++i) {
        const double phase = page.frame * 0.05 + i;
        const SDL_Rect where{120 + (i % 6) * 90 + static_cast<int>(20 * std::sin(phase)), 250 + (i / 6) * 160, 96, 96};
        SDL_RenderCopy(page.renderer, page.sprite, nullptr, &where);
    }
    SDL_RenderPresent(page.renderer);
    if (!page.told) {
        page.told = true;
        TellPageReady();
    }
}

}  // namespace

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(cssWidth),
                         static_cast<int>(cssHeight), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    static Page page;
    page.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RenderSetLogicalSize(page.renderer, kWidth, kHeight);
    page.ground = MakeTexture(page.renderer, kWidth, kHeight, 0xff5a963c, 0xffc2a379);
    page.sprite = MakeTexture(page.renderer, 96, 96, 0xff2f80ed, 0xff9be15d);
    SDL_SetTextureBlendMode(page.sprite, SDL_BLENDMODE_BLEND);
    emscripten_set_main_loop_arg(Frame, &page, 0, false);
    return 0;
}
