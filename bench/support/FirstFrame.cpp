// The game's start to its first presented frame, as one process: what
// `rexrifles --headless --frames N --screenshot FILE` does, without writing the PNG, which is
// not part of presenting. Takes the game's own command line; says when it presented (see
// ExecClock.h).
#include <exception>
#include <iostream>

#include "app/CommandLine.h"
#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "platform/render/Renderer.h"
#include "support/ExecClock.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int parsed = ParseCommandLine(argc, argv, options); parsed >= 0) return parsed;
    try {
        GameSession session(options);
        for (int frame = 0; frame < options.frames; ++frame) session.Step(1.0f / 60.0f);
        FrameDrawer drawer(
            platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight),
            session.SpriteFolder());
        drawer.Draw(&session.Ads());
        drawer.Output().EndFrame();
        ReportSinceExec("first_present_seconds");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
