#include <gtest/gtest.h>

#include <string>

#include "core/StringTable.h"
#include "core/VellGameManager.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"
#include "ui/SaveNoticeUI.h"
#include "ui/ScreenSessionFixture.h"

namespace {

using platform::SaveGuard;

class SaveNoticeUITest : public ScreenSessionFixture {
protected:
    // The game manager outlives the session: later tests read English again.
    void TearDown() override {
        UseLanguage(false);
        ScreenSessionFixture::TearDown();
    }
    static SaveNoticeUI& Notices() {
        return *GlobalCanvas::Instance().FindUI<SaveNoticeUI>("SaveNoticeUI", UILayer::Top);
    }
    static void UseLanguage(bool chinese) {
        VellGameManager::Instance().Strings =
            StringTable::ForLanguage(chinese ? "ChineseSimplified" : "English", chinese);
    }
};

}  // namespace

// Each outcome tells the player what happened to their progress, in their language, and the
// notice shows those words and where the damaged file was kept.
TEST_F(SaveNoticeUITest, EachRecoveryIsToldInItsOwnWords) {
    struct Case {
        SaveGuard::Outcome outcome;
        bool chinese;
        const char* title;
        const char* saying;
    };
    const Case cases[] = {
        {SaveGuard::Outcome::Kept, false, "SAVE CHECKED", "Your progress is safe."},
        {SaveGuard::Outcome::Restored, false, "SAVE RESTORED", "Your save was damaged."},
        {SaveGuard::Outcome::RestoredMissing, false, "SAVE RESTORED", "Your save was missing."},
        {SaveGuard::Outcome::LostRecentPlay, false, "SAVE CHECKED", "could not be recovered"},
        {SaveGuard::Outcome::StartedFresh, false, "NEW GAME", "a new game begins"},
        {SaveGuard::Outcome::Restored, true, "存档已恢复", "你的存档已损坏"},
        {SaveGuard::Outcome::RestoredMissing, true, "存档已恢复", "你的存档不见了"},
        {SaveGuard::Outcome::LostRecentPlay, true, "存档检查", "无法恢复"},
        {SaveGuard::Outcome::StartedFresh, true, "新游戏", "将开始新游戏"},
    };
    Boot();
    // The session holds notices back until the boot is over; these frames step the engine alone.
    Notices().Release();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" / ") + c.saying);
        UseLanguage(c.chinese);
        Notices().Post(SaveNoticeUI::Describe({c.outcome, "checked", "/data/save.db.damaged-20261225T000000Z"}));
        ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("SaveNoticeUI"));
        EXPECT_EQ(Notices().Title->text, c.title);
        EXPECT_NE(Notices().Body->text.find(c.saying), std::string::npos) << Notices().Body->text;
        if (c.outcome != SaveGuard::Outcome::RestoredMissing) {
            EXPECT_NE(Notices().File->text.find("save.db.damaged-20261225T000000Z"), std::string::npos)
                << Notices().File->text;
        }
        Click("SaveNoticeUI/BG/CloseBut");
        EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("SaveNoticeUI"));
    }
}

// The notices the game posts itself read their words, and the number or reason they carry,
// from the player's table.
TEST_F(SaveNoticeUITest, TheGamesOwnNoticesAreWordedInThePlayersLanguage) {
    struct Case {
        const char* key;
        const char* place;
        bool chinese;
        const char* title;
        const char* saying;
    };
    const Case cases[] = {
        {"notice.battle_reward", "40", false, "BATTLE REWARD", "You got 40 coins"},
        {"notice.battle_reward", "40", true, "战斗奖励", "获得了 40 金币"},
        {"notice.cannot_save", "the disk is full", false, "CANNOT SAVE", "Reason: the disk is full"},
        {"notice.cannot_save", "the disk is full", true, "无法存档", "原因：the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(c.chinese ? " in Chinese" : ""));
        UseLanguage(c.chinese);
        const SaveNoticeUI::Notice notice = SaveNoticeUI::Worded(c.key, c.place);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_NE((notice.body + "\n" + notice.detail).find(c.saying), std::string::npos) << notice.body << "\n"
                                                                                          << notice.detail;
    }
}
