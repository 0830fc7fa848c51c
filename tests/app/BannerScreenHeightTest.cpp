#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ads/AdsController.h"
#include "app/GameSession.h"
#include "app/WindowHost.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/SystemInfo.h"
#include "platform/ui/RectTransform.h"

namespace {

namespace fs = std::filesystem;

float PlaceholderHeight() {
    const platform::SceneObject* placeholder = AdsController::Instance().BannerImage;
    return placeholder == nullptr ? -1.0f : placeholder->GetComponent<platform::RectTransform>()->sizeDelta.y;
}

LaunchOptions FreshLaunch(const fs::path& data) {
    fs::remove_all(data);
    LaunchOptions options;
    options.dataDir = data;
    options.assetsDir = REX_ASSETS;
    return options;
}

// The placeholder is sized by the screen the host made, not by the canvas; a session without
// a screen of its own (headless) is the canvas, whatever a session before it had.
TEST(BannerScreenHeightTest, TheHostsScreenHeightSizesTheBannerPlaceholder) {
    const platform::Log::Silence silence;
    const fs::path data = fs::temp_directory_path() / ("rex-banner-screen-" + std::to_string(::getpid()));
    const struct {
        int screenPixels;  // 0: no screen of the host's
        float placeholder;
    } cases[] = {{200, 112.5f}, {500, 168.75f}, {2400, 202.5f}, {0, 202.5f}, {300, 112.5f}};
    for (const auto& c : cases) {
        LaunchOptions options = FreshLaunch(data);
        options.mode = LaunchMode::Headless;
        const std::function<int()> openScreen = [&c] { return c.screenPixels; };
        GameSession session(options, c.screenPixels == 0 ? std::function<int()>{} : openScreen);
        const int expected = c.screenPixels == 0 ? platform::Renderer::kCanvasHeight : c.screenPixels;
        EXPECT_EQ(platform::SystemInfo::ScreenHeightPixels(), expected);
        EXPECT_FLOAT_EQ(PlaceholderHeight(), c.placeholder) << "a screen " << c.screenPixels << " pixels high";
    }
    fs::remove_all(data);
}

// The window's height in real pixels is the screen's: a window shrunk to fit the display is not
// the canvas's 1280 pixels high.
TEST(BannerScreenHeightTest, TheWindowTellsItsRealHeight) {
    const platform::Log::Silence silence;
    const fs::path data = fs::temp_directory_path() / ("rex-banner-window-" + std::to_string(::getpid()));
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string driverBefore = driver == nullptr ? "" : driver;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        WindowHost host(FreshLaunch(data));
        int width = 0;
        int height = 0;
        ASSERT_EQ(SDL_GetRendererOutputSize(host.Drawer().Output().Sdl(), &width, &height), 0);
        EXPECT_NE(height, platform::Renderer::kCanvasHeight) << "this display cannot tell the window from the canvas";
        EXPECT_EQ(platform::SystemInfo::ScreenHeightPixels(), height);
        EXPECT_FLOAT_EQ(PlaceholderHeight(), AdsController::BannerImageHeight(static_cast<float>(height)));
    }
    driverBefore.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", driverBefore.c_str(), 1);
    // The next session in this process is headless again.
    platform::SystemInfo::SetScreenHeightPixels(platform::Renderer::kCanvasHeight);
    fs::remove_all(data);
}

}  // namespace
