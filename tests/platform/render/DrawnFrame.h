#pragma once
#include <SDL_rect.h>
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

// The canvas as drawn so far, read straight from the renderer.
class DrawnFrame {
public:
    explicit DrawnFrame(platform::Renderer& renderer);
    // The pixel at a canvas point; black off the canvas.
    platform::Color At(glm::vec2 point) const;
    // How many pixels of column x have the colour.
    int CountInColumn(int x, platform::Color color) const;
    // How many pixels are not black.
    int CountLit() const;
    // How many pixels differ from those of `other`.
    int CountDifferent(const DrawnFrame& other) const;
    // The smallest rectangle holding every pixel that is not black (empty when none is).
    SDL_Rect LitBounds() const;

private:
    std::vector<uint32_t> pixels_;
};
