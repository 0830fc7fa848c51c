/*
 * Copies the renderer's current picture into memory and answers questions about its pixels. The
 * copy is made once, on construction, so drawing done later does not change it and two frames can
 * be compared. Brightness and difference tests look at the three colour channels and ignore alpha.
 */
#include "platform/render/DrawnFrame.h"

#include <SDL.h>

#include <algorithm>

using platform::Color;
using platform::Renderer;

// The buffer gets its full size first because SDL writes straight into it, with rows of four bytes
// per pixel and no padding.
DrawnFrame::DrawnFrame(Renderer& renderer) : pixels_(Renderer::kCanvasWidth * Renderer::kCanvasHeight) {
    SDL_RenderReadPixels(renderer.Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), Renderer::kCanvasWidth * 4);
}

// Fractions are cut off, and a point outside the canvas reads as opaque black.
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
    // Masking off alpha makes opaque black count as unlit.
    for (const uint32_t pixel : pixels_) count += (pixel & 0xFFFFFFu) == 0 ? 0 : 1;
    return count;
}

int DrawnFrame::CountDifferent(const DrawnFrame& other) const {
    int count = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) count += ((pixels_[i] ^ other.pixels_[i]) & 0xFFFFFFu) == 0 ? 0 : 1;
    return count;
}

SDL_Rect DrawnFrame::LitBounds() const {
    int left = Renderer::kCanvasWidth;
    int top = Renderer::kCanvasHeight;
    // Stays at -1 until a lit pixel is found, which is how an empty picture is told apart below.
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < Renderer::kCanvasHeight; ++y) {
        for (int x = 0; x < Renderer::kCanvasWidth; ++x) {
            if ((pixels_[static_cast<size_t>(y * Renderer::kCanvasWidth + x)] & 0xFFFFFFu) == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    // Both edges are included, so columns 3 to 5 give a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}
