/*
 * Tests the game manager's language choice and single instance, the mapping of locale names to
 * languages, the store address, and the SingleMono base that makes its object on first access. The
 * manager settles its language when it is constructed, so a test sets the override first, then
 * drops the instance and asks for a new one.
 */
#include <gtest/gtest.h>

#include "core/SingleMono.h"
#include "core/VellGameManager.h"
#include "platform/data/Resources.h"
#include "platform/services/SystemInfo.h"
#include "ui/UIBase.h"

namespace {

struct ProbeScreen : UIBase {};

struct ProbeManager : VellEngine::SingleMono<ProbeManager> {
    // Counts Awake calls, one for each instance made. Being static it outlives the engine, so the
    // test sets it to 0 first.
    static inline int made = 0;
    void Awake() override { ++made; }
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Resources::SetRoot(REX_ASSETS); }
    // The override and the instance belong to the whole process and would otherwise carry over
    // into later tests.
    void TearDown() override {
        platform::SystemInfo::SetLanguageOverride("");
        VellGameManager::ResetInstance();
    }
};

}  // namespace

TEST_F(GameManagerTest, LanguagePicksTheSuffixOfLocalisedPictures) {
    const std::pair<const char*, const char*> cases[] = {
        {"ChineseTraditional", "_cn"},
        {"ChineseSimplified", "_cn"},
        {"Chinese", "_cn"},
        {"English", "_en"},
        {"chinese", "_en"},
        {"Japanese", "_en"},
    };
    for (const auto& [language, suffix] : cases) {
        platform::SystemInfo::SetLanguageOverride(language);
        // Without this the instance made for the previous case would answer with its old suffix.
        // The match is case-sensitive: "chinese" gets "_en".
        VellGameManager::ResetInstance();
        EXPECT_EQ(VellGameManager::Instance().LanguageImageID, suffix) << language;
        EXPECT_EQ(VellGameManager::Instance().IsChineseLanguage, std::string(suffix) == "_cn") << language;
        EXPECT_EQ(ProbeScreen().SetLanguage("UI/Common/title"), std::string("UI/Common/title") + suffix) << language;
    }
}

TEST_F(GameManagerTest, ConstructedOnceAcrossAccesses) {
    VellGameManager& first = VellGameManager::Instance();
    // The mark is seen through the second access only if both return the same object.
    first.LanguageImageID = "marked";
    EXPECT_EQ(VellGameManager::Instance().LanguageImageID, "marked");
    EXPECT_FALSE(VellGameManager::Instance().pDItemData.Person.empty());
}

TEST(SystemInfo, LocaleNamesMapToLanguageNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"en_US.UTF-8", "English"},
        {"C.UTF-8", "English"},
        {"", "English"},
        {"de_DE", "German"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(platform::SystemInfo::LanguageOfLocale(locale), language) << locale;
    }
}

TEST(VellGameManagerStore, TheIdCannotChangeTheAddress) {
    EXPECT_EQ(VellGameManager::StoreAddress("com.vell.rexrifles"),
              "https://play.google.com/store/apps/details?id=com.vell.rexrifles");
    // Reserved characters are percent-encoded, & as %26 and # as %23, so the id stays one query
    // value and cannot add a parameter or a fragment.
    EXPECT_EQ(VellGameManager::StoreAddress("x&id=evil#frag /../"),
              "https://play.google.com/store/apps/details?id=x%26id%3Devil%23frag%20%2F..%2F");
}

TEST(SingleMono, FirstAccessMakesOneNamedObject) {
    platform::Engine& engine = platform::Engine::Reset(1);
    ProbeManager::made = 0;
    ProbeManager& first = ProbeManager::Instance();
    EXPECT_EQ(&ProbeManager::Instance(), &first);
    EXPECT_EQ(ProbeManager::made, 1);
    EXPECT_EQ(first.Object().Name(), "Singleton(anonymous namespace)::ProbeManager");
    EXPECT_EQ(engine.Root().ChildCount(), 1u);
    // A new engine drops the old scene; the next access makes a new instance there.
    platform::Engine::Reset(1);
    EXPECT_NE(&ProbeManager::Instance().Object(), nullptr);
    // Counts instances instead of comparing addresses, since the new object may land where the old
    // one was.
    EXPECT_EQ(ProbeManager::made, 2);
}
