#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/render/CanvasRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/services/HouseAdService.h"

// Draws one frame of the game into a renderer, the same way in both hosts.
class FrameDrawer {
public:
    // Throws platform::NoDisplay when there is no renderer (the window or the offscreen
    // picture could not be made). Rasterised pictures are kept in `spriteFolder` between runs
    // (empty: none are kept).
    explicit FrameDrawer(std::unique_ptr<platform::Renderer> renderer, std::filesystem::path spriteFolder = {});

    // Starts a frame, clears it, draws the world through the main camera (when there is one),
    // then the screens over it, then the ad layer (banner, a showing ad) over everything.
    void Draw(const platform::HouseAdService* ads = nullptr);
    // Draws the frame that Draw or Present drew last again, as a frame of its own would not:
    // pictures that wait for a second frame to be made at their size still wait.
    void Redraw(const platform::HouseAdService* ads = nullptr);
    // Draws and shows the frame unless it would look exactly like the one shown last, which
    // the draw calls' signature tells without drawing; returns whether it drew.
    bool Present(const platform::HouseAdService* ads);
    // The next Present draws and shows even an unchanged frame (the window was resized or
    // uncovered, so what is on screen is no longer the last frame).
    void Invalidate() { shown_.reset(); }
    // Spends at most `seconds` making the pictures of screens and ads not shown yet (asked for
    // once, at the first call), so that opening one does not stall its first frame.
    void PrepareHidden(const platform::HouseAdService* ads, double seconds);
    platform::Renderer& Output() { return *renderer_; }

private:
    std::unique_ptr<platform::Renderer> renderer_;
    platform::SpriteCache sprites_;
    platform::TextRenderer text_;
    platform::WorldRenderer world_;
    platform::CanvasRenderer canvas_;
    std::optional<uint64_t> shown_;
    bool hiddenAsked_ = false;
};
