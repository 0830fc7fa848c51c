#pragma once
#include <memory>

#include "platform/CanvasRenderer.h"
#include "platform/HouseAdService.h"
#include "platform/Renderer.h"
#include "platform/SpriteCache.h"
#include "platform/TextRenderer.h"
#include "platform/WorldRenderer.h"

// Draws one frame of the game into a renderer, the same way in both hosts.
class FrameDrawer {
public:
    // Throws std::invalid_argument when there is no renderer (the window or the offscreen
    // picture could not be made).
    explicit FrameDrawer(std::unique_ptr<platform::Renderer> renderer);

    // Clears the frame, draws the world through the main camera (when there is one), then the
    // screens over it, then the ad layer (banner, a showing ad) over everything.
    void Draw(const platform::HouseAdService* ads = nullptr);
    platform::Renderer& Output() { return *renderer_; }

private:
    std::unique_ptr<platform::Renderer> renderer_;
    platform::SpriteCache sprites_;
    platform::TextRenderer text_;
    platform::WorldRenderer world_;
    platform::CanvasRenderer canvas_;
};
