/*
 * Draws the world, the screens and the ads, in that order, through one renderer whose SDL handle
 * the sprite and text helpers share. Present runs the drawing once to compute a signature and a
 * second time for real only if that signature differs from the one shown last.
 */
#include "app/FrameDrawer.h"

#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/NoDisplay.h"

namespace {

constexpr platform::Color kBackground{34, 48, 38, 255};

// Checked before the members that draw through it are made.
std::unique_ptr<platform::Renderer> Required(std::unique_ptr<platform::Renderer> renderer) {
    if (renderer == nullptr) {
        throw platform::NoDisplay(
            "FrameDrawer: no renderer to draw into (the window or the offscreen picture could not be made)");
    }
    return renderer;
}

}  // namespace

// Relies on renderer_ being declared before sprites_ and text_: members are built in declaration
// order, and both take the SDL handle from it.
FrameDrawer::FrameDrawer(std::unique_ptr<platform::Renderer> renderer, std::filesystem::path spriteFolder)
    : renderer_(Required(std::move(renderer))),
      sprites_(renderer_->Sdl(), platform::Resources::Root(), std::move(spriteFolder)),
      text_(renderer_->Sdl()) {}

void FrameDrawer::Draw(const platform::HouseAdService* ads) {
    sprites_.NextFrame();
    Redraw(ads);
}

void FrameDrawer::Redraw(const platform::HouseAdService* ads) {
    renderer_->BeginFrame(kBackground);
    if (const platform::Camera* camera = platform::Camera::Main()) world_.Draw(*renderer_, sprites_, text_, *camera);
    canvas_.Draw(*renderer_, sprites_, text_);
    if (ads != nullptr) ads->Draw(*renderer_, sprites_, text_);
}

bool FrameDrawer::Present(const platform::HouseAdService* ads) {
    sprites_.NextFrame();
    renderer_->BeginSignature();
    Redraw(ads);
    const uint64_t signature = renderer_->EndSignature();
    // An empty shown_, at the start or after Invalidate, equals no signature, so the frame is
    // drawn.
    if (shown_ == signature) return false;
    // Redraw and not Draw, because NextFrame has already run and a second call would count this
    // frame twice.
    Redraw(ads);
    renderer_->EndFrame();
    shown_ = signature;
    return true;
}

void FrameDrawer::PrepareHidden(const platform::HouseAdService* ads, double seconds) {
    if (!hiddenAsked_) {
        hiddenAsked_ = true;
        platform::CanvasRenderer::Prefetch(*renderer_, sprites_);
        if (ads != nullptr) ads->Prefetch(sprites_);
    }
    sprites_.RasteriseAhead(seconds);
}
