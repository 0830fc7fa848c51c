// The least a start of the game's kind can cost: linked against the same libraries as the game
// (the build keeps them all loaded), SDL starts, the game's font opens and draws one line, one
// SVG (the boot screen's background) is rasterised at the canvas's size, and one frame with both
// is presented: into an offscreen picture, or with `--window` into a window made the way the
// game makes its own. Usage: baseline_sdl_start FONT.ttf PICTURE.svg [--window]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>

#include "support/ExecClock.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

SDL_Renderer* WindowRenderer(SDL_Window* window) {
    constexpr Uint32 kTries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED,
                                 SDL_RENDERER_SOFTWARE};
    for (const Uint32 flags : kTries) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    }
    return nullptr;
}

void DrawFrame(SDL_Renderer* renderer, const char* fontFile, const char* pictureFile) {
    SDL_SetRenderDrawColor(renderer, 34, 48, 38, 255);
    SDL_RenderClear(renderer);
    if (SDL_RWops* stream = SDL_RWFromFile(pictureFile, "rb")) {
        SDL_Surface* picture = IMG_LoadSizedSVG_RW(stream, kWidth, kHeight);
        SDL_RWclose(stream);
        SDL_Texture* texture = picture != nullptr ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(picture);
    }
    TTF_Init();
    if (TTF_Font* font = TTF_OpenFont(fontFile, 40)) {
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, "Rex & Rifles", SDL_Color{255, 255, 255, 255});
        SDL_Texture* texture = line != nullptr ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
        const SDL_Rect at{40, 600, line != nullptr ? line->w : 0, line != nullptr ? line->h : 0};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(line);
        TTF_CloseFont(font);
    }
    SDL_RenderPresent(renderer);
    ReportSinceExec("first_present_seconds");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool window = argc > 3 && std::strcmp(argv[3], "--window") == 0;
    SDL_Init(window ? SDL_INIT_VIDEO : 0);
    SDL_Surface* target = nullptr;
    SDL_Window* shown = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (window) {
        shown = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = shown != nullptr ? WindowRenderer(shown) : nullptr;
    } else {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    if (renderer == nullptr) return 1;
    DrawFrame(renderer, argv[1], argv[2]);
    SDL_DestroyRenderer(renderer);
    if (shown != nullptr) SDL_DestroyWindow(shown);
    SDL_FreeSurface(target);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
