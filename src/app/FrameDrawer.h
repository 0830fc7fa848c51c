#pragma once
#include <memory>

#include "platform/CanvasRenderer.h"
#include "platform/Renderer.h"
#include "platform/SpriteCache.h"
#include "platform/TextRenderer.h"

// Draws one frame of the game into a renderer, the same way in both hosts.
class FrameDrawer {
public:
    explicit FrameDrawer(std::unique_ptr<platform::Renderer> renderer);

    void Draw();
    platform::Renderer& Output() { return *renderer_; }

private:
    std::unique_ptr<platform::Renderer> renderer_;
    platform::SpriteCache sprites_;
    platform::TextRenderer text_;
    platform::CanvasRenderer canvas_;
};
