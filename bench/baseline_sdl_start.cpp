// The least a start-up can cost: SDL starts, the software renderer of the game's canvas is
// made, one frame is presented and written as PNG, as `--headless --screenshot` does.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAME.png\n", argv[0]);
        return 2;
    }
    SDL_Init(0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(renderer, 34, 48, 38, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const int saved = IMG_SavePNG(target, argv[1]);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    return saved == 0 ? 0 : 1;
}
