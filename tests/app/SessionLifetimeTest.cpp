#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/GameSession.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/services/SystemInfo.h"

namespace {

namespace fs = std::filesystem;

// The game manager, which chooses the language, is made by a session and dies with it, and so
// do the board's cells: the next session in this process (the tests run many) starts anew.
TEST(SessionLifetimeTest, EachSessionSpeaksTheLanguageItWasStartedWith) {
    const fs::path data = fs::temp_directory_path() / ("rex-session-language-" + std::to_string(::getpid()));
    const std::pair<const char*, const char*> launches[] = {
        {"ChineseSimplified", "_cn"}, {"English", "_en"}, {"ChineseTraditional", "_cn"}};
    for (const auto& [language, suffix] : launches) {
        fs::remove_all(data);
        LaunchOptions options;
        options.mode = LaunchMode::Headless;
        options.dataDir = data;
        options.assetsDir = REX_ASSETS;
        options.language = language;
        GameSession session(options);
        EXPECT_EQ(VellGameManager::Instance().LanguageImageID, suffix) << language;
    }
    EXPECT_EQ(GamTools::CurrentBinding().catalogue, nullptr) << "the lookups would read a manager that is gone";
    EXPECT_TRUE(GamTools::sceneNowItemDatas.empty()) << "the cells would point into a scene that is gone";
    platform::SystemInfo::SetLanguageOverride("");
    fs::remove_all(data);
}

}  // namespace
