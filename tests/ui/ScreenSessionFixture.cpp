/*
 * Runs a whole game session for the screen tests, from a fresh save folder to clean-up. Boot
 * replaces any running session, writes the tutorial and level keys, then steps frames until GamUI
 * opens; Click and the Advance helpers drive it from there. The folder is emptied only around a
 * test, so a second Boot within one test continues the same save.
 */
#include "ui/ScreenSessionFixture.h"

#include <unistd.h>

#include <string>

#include "app/GameProbe.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/services/SystemInfo.h"
#include "ui/GlobalCanvas.h"

namespace fs = std::filesystem;

void ScreenSessionFixture::SetUp() {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    data_ = fs::temp_directory_path() / ("rex-screens-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(data_);
    platform::Templates::ClearCache();
    platform::Log::Clear();
}

void ScreenSessionFixture::TearDown() {
    session_.reset();
    // A language asked for stays the process's until cleared; the next test starts in the system's.
    platform::SystemInfo::SetLanguageOverride("");
    fs::remove_all(data_);
}

void ScreenSessionFixture::Boot(int level, std::string_view language) {
    // The session before ends first: its end takes down the managers the new one makes.
    session_.reset();
    LaunchOptions options;
    options.dataDir = data_;
    options.assetsDir = REX_ASSETS;
    options.language = language;
    session_ = std::make_unique<GameSession>(options);
    // Written before the first frame, so the boot screen finds both when it hands over.
    session_->Store().SetInt(GamTools::GuideKey, 0);
    session_->Store().SetInt(GamTools::NowLevelKey, level);
    // The boot bar takes about three seconds; the fourth is slack.
    ASSERT_TRUE(AdvanceUntilOpen("GamUI", 4.0f));
}

void ScreenSessionFixture::Advance(int frames) {
    for (int i = 0; i < frames; ++i) platform::Engine::Current().Step(kFrame);
}

void ScreenSessionFixture::AdvanceSeconds(float seconds) { Advance(static_cast<int>(seconds / kFrame + 0.5f)); }

bool ScreenSessionFixture::AdvanceUntilOpen(std::string_view screen, float seconds) {
    for (float waited = 0.0f; waited < seconds; waited += kFrame) {
        if (GlobalCanvas::Instance().IsOpen(screen)) return true;
        Advance(1);
    }
    // The loop looks before each step, so the last frame stepped still needs this look.
    return GlobalCanvas::Instance().IsOpen(screen);
}

void ScreenSessionFixture::Click(std::string_view screenAndPath) {
    std::string why;
    const auto centre = GameProbe::WidgetCentre(screenAndPath, why);
    // Stops here with the reason, since the point is dereferenced below.
    ASSERT_TRUE(centre.has_value()) << screenAndPath << ": " << why;
    platform::Engine::Current().Pointer().Press(*centre);
    Advance(1);
    platform::Engine::Current().Pointer().Release(*centre);
    Advance(1);
}
