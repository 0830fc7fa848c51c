#include "app/FrameDrawer.h"

#include "platform/Engine.h"
#include "platform/Resources.h"

namespace {

constexpr platform::Color kBackground{34, 48, 38, 255};

}  // namespace

FrameDrawer::FrameDrawer(std::unique_ptr<platform::Renderer> renderer)
    : renderer_(std::move(renderer)),
      sprites_(renderer_->Sdl(), platform::Resources::Root()),
      text_(renderer_->Sdl()) {}

void FrameDrawer::Draw() {
    renderer_->BeginFrame(kBackground);
    canvas_.Draw(*renderer_, sprites_, text_, platform::Engine::Current().Root());
}
