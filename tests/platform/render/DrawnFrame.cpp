#include "platform/render/DrawnFrame.h"

#include <SDL.h>

using platform::Color;
using platform::Renderer;

DrawnFrame::DrawnFrame(Renderer& renderer) : pixels_(Renderer::kCanvasWidth * Renderer::kCanvasHeight) {
    SDL_RenderReadPixels(renderer.Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), Renderer::kCanvasWidth * 4);
}

Color DrawnFrame::At(glm::vec2 point) const {
    const int x = static_cast<int>(point.x);
    const int y = static_cast<int>(point.y);
    if (x < 0 || y < 0 || x >= Renderer::kCanvasWidth || y >= Renderer::kCanvasHeight) return {0, 0, 0, 255};
    const uint32_t pixel = pixels_[static_cast<size_t>(y * Renderer::kCanvasWidth + x)];
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel), 255};
}

int DrawnFrame::CountInColumn(int x, Color color) const {
    int count = 0;
    for (int y = 0; y < Renderer::kCanvasHeight; ++y) {
        count += At({static_cast<float>(x), static_cast<float>(y)}) == color ? 1 : 0;
    }
    return count;
}

int DrawnFrame::CountLit() const {
    int count = 0;
    for (const uint32_t pixel : pixels_) count += (pixel & 0xFFFFFFu) == 0 ? 0 : 1;
    return count;
}
