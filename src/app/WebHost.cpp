#include "app/WebHost.h"

#include <emscripten.h>

#include "platform/base/Log.h"

namespace {

EM_JS(void, TellPageFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

}  // namespace

WebHost::WebHost(const LaunchOptions& options) : window_(options) {}

void WebHost::Start() {
    // Frame rate 0: the browser's animation frame, at the display's pace.
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, false);
}

void WebHost::OnAnimationFrame(void* host) { static_cast<WebHost*>(host)->Frame(); }

// A tab is closed, never quit from inside: the quit keys of the window (Escape) do nothing
// here, and every change is already in the save.
void WebHost::Frame() {
    window_.Frame();
    window_.FinishFrame();
    if (firstFrameShown_) return;
    firstFrameShown_ = true;
    platform::Log::Info("WebHost: the first frame is on the canvas");
    TellPageFirstFrame();
}

int RunWeb(const LaunchOptions& options) {
    return TellingStartFailures([&options] {
        // Never deleted: it lives as long as the page, which the browser ends with the tab.
        auto* host = new WebHost(options);
        host->Start();
        return 0;
    });
}
