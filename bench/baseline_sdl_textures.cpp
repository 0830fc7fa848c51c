// SDL with the game's pictures loaded and nothing else: every SVG under the assets folder
// rasterised at its own size into a texture of the game's software renderer, and the font.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    SDL_Init(0);
    TTF_Init();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 28);
    std::vector<SDL_Texture*> textures;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (entry.path().extension() != ".svg") continue;
        SDL_Surface* picture = IMG_Load(entry.path().c_str());
        if (picture == nullptr) continue;
        textures.push_back(SDL_CreateTextureFromSurface(renderer, picture));
        SDL_FreeSurface(picture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("textures %zu\n", textures.size());
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    if (font != nullptr) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
