/*
 * Checks the settings screen in a booted session: how it locks the board and hands control back to
 * its opener, how its two switches act and look, and whether sound and vibration obey them during
 * play. The opener turns its own input off, opens the settings over itself and leaves a closing
 * action, which the close button runs once. The vibration switch sits in a singleton that outlives
 * the session, so a fresh launch needs both the session and that controller reset. Two pixel
 * helpers compare rendered frames to find where a label's ink begins.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/FrameDrawer.h"
#include "app/GameProbe.h"
#include "audio/AudioManager.h"
#include "audio/VibrateController.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/Haptics.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ComUI.h"
#include "ui/GamUI.h"
#include "ui/GlobalCanvas.h"
#include "ui/InstallUI.h"
#include "ui/ScreenSessionFixture.h"

namespace {

// Fixture with the steps an opener takes to show the settings and a check of how a switch button
// is drawn.
class InstallUITest : public ScreenSessionFixture {
protected:
    // Switches of the haptics singleton outlive a session; no test hands its own to the next.
    void TearDown() override {
        // The session ends before the controller is reset, the same order the tests use between
        // two launches.
        ScreenSessionFixture::TearDown();
        VibrateController::ResetInstance();
    }

    // The result is used unchecked, so the screen must exist. It is still found after closing,
    // which lets a test look at the cleared CloseEvent.
    static InstallUI& Settings() { return *GlobalCanvas::Instance().FindUI<InstallUI>("InstallUI", UILayer::Middle); }

    // As an opener does: its input off, the settings over it, and the way back left in them.
    static void OpenSettings(UIBase& opener, std::function<void()> reopen) {
        // The qualified call runs the base version and bypasses any override in the opener, which
        // turns the input off but leaves the screen visible behind the settings.
        opener.UIBase::Close();
        GlobalCanvas::Instance().OpenUI("InstallUI", UILayer::Middle);
        // Set after the opening and in place of any earlier action. Whatever the action captures
        // by reference must live until the close button runs it.
        Settings().CloseEvent = std::move(reopen);
    }

    // Child 0 is the off marker and child 1 the on marker. Both are checked, so a button showing
    // both or neither fails.
    static void ExpectSwitchShows(const platform::Button& but, bool on, std::string_view why) {
        EXPECT_EQ(but.Object().Child(0)->ActiveSelf(), !on) << but.Object().Name() << " off marker, " << why;
        EXPECT_EQ(but.Object().Child(1)->ActiveSelf(), on) << but.Object().Name() << " on marker, " << why;
    }
};

std::vector<uint32_t> PixelsIn(FrameDrawer& drawer, const SDL_Rect& area) {
    // Draws a new frame on every call, so a change made just before, such as a label's opacity, is
    // in the pixels read.
    drawer.Draw();
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * area.h);
    // The last argument is the length of a row in bytes at 4 bytes per pixel, so 720 pixels make
    // 2880. The rows lie without gaps, and pixel (x, y) is at index y * w + x.
    SDL_RenderReadPixels(drawer.Output().Sdl(), &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4);
    return pixels;
}

// The canvas x of the label's leftmost inked column as drawn: the frame with the label against
// the frame without it, over the label's row of the screen.
int InkLeftEdge(FrameDrawer& drawer, platform::Text& label) {
    const platform::FRect box = label.Object().GetComponent<platform::RectTransform>()->CanvasRect();
    // The row starts at x 0 and spans the whole 720 pixel width, so a column index is the canvas x
    // itself with no offset to add.
    const SDL_Rect row{0, static_cast<int>(box.y), 720, static_cast<int>(box.h)};
    const std::vector<uint32_t> with = PixelsIn(drawer, row);
    // Hides the label for the second frame and keeps its old opacity, which is put back before the
    // search. No time passes between the two frames, so the label makes the difference.
    const float opacity = std::exchange(label.opacity, 0.0f);
    const std::vector<uint32_t> without = PixelsIn(drawer, row);
    label.opacity = opacity;
    // Columns are the outer loop, so the first difference found is the leftmost one, whichever row
    // it is in.
    for (int x = 0; x < row.w; ++x) {
        for (int y = 0; y < row.h; ++y) {
            if (with[y * row.w + x] != without[y * row.w + x]) return x;
        }
    }
    // No pixel differs, so the label drew nothing in this row. Callers ask for a value above 0 to
    // catch this.
    return -1;
}

}  // namespace

TEST_F(InstallUITest, ClosingReopensTheMainScreenOnceAndUnlocksTheBoard) {
    Boot();
    GamUI& main = *GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
    int reopened = 0;
    OpenSettings(main, [&] {
        ++reopened;
        main.Open();
    });

    ASSERT_TRUE(GlobalCanvas::Instance().IsOpen("InstallUI"));
    EXPECT_TRUE(VellSceneManager::Instance().isRay) << "the board is locked under the settings";
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI")) << "the main screen stays visible behind";
    EXPECT_FALSE(platform::CanvasGroup::AllowsInput(main.Object()));
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(Settings().Object()));

    // Changes the level while the settings are open, so the label can show 3 only if the main
    // screen reads the store again on reopening.
    session_->Store().SetInt(GamTools::NowLevelKey, 3);
    Click("InstallUI/BG/CloseBut");
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("InstallUI"));
    EXPECT_FALSE(VellSceneManager::Instance().isRay);
    EXPECT_EQ(reopened, 1);
    EXPECT_FALSE(Settings().CloseEvent) << "the opener's action is cleared once it has run";
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(main.Object()));
    EXPECT_EQ(main.levelText->text, "LEVEL 3") << "re-opening refreshes the level";

    // An opening that leaves no action closes without running the old one again.
    main.UIBase::Close();
    GlobalCanvas::Instance().OpenUI("InstallUI", UILayer::Middle);
    Click("InstallUI/BG/CloseBut");
    // An action left over from the first closing would have raised this to 2.
    EXPECT_EQ(reopened, 1);
    EXPECT_FALSE(VellSceneManager::Instance().isRay);
}

TEST_F(InstallUITest, TheBattleGoesOnUnderTheSettingsAndItsScreenComesBack) {
    Boot();
    GamTools::SetCoinValue(500);
    // A dinosaur is bought first, so the battle starts with a unit of the player's on the board.
    Click("GamUI/ShopButs/shopDinosaurBut");
    Click("GamUI/PlayBut");
    ComUI& battle = *GlobalCanvas::Instance().FindUI<ComUI>("ComUI", UILayer::Middle);
    OpenSettings(battle, [&battle] { battle.Open(); });

    // Lets the game run on with the settings open. The battle flag must still be set afterwards,
    // while the battle screen behind takes no input.
    Advance(30);
    EXPECT_TRUE(VellSceneManager::Instance().isCombat);
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("ComUI"));
    EXPECT_FALSE(platform::CanvasGroup::AllowsInput(battle.Object()));

    Click("InstallUI/BG/CloseBut");
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("InstallUI"));
    EXPECT_FALSE(VellSceneManager::Instance().isRay);
    EXPECT_TRUE(platform::CanvasGroup::AllowsInput(battle.Object()));
}

TEST_F(InstallUITest, EachSwitchButtonFlipsItsSwitchAndShowsTheNewState) {
    struct Case {
        const char* button;
        // A function and not a value, so the switch is read afresh after each press.
        std::function<bool()> switchState;
    };
    const Case cases[] = {
        {"SoudunsBut", [] { return AudioManager::Instance().isOpen; }},
        {"ChakeBut", [] { return VibrateController::Instance().Vibrate; }},
    };
    Boot();
    GamUI& main = *GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
    OpenSettings(main, [&main] { main.Open(); });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const platform::Button& but =
            *Settings().Object().Find(std::string("BG/") + c.button)->GetComponent<platform::Button>();
        // The presses are judged against the state at launch, so the test holds whichever way a
        // switch starts: one press inverts it and a second brings it back.
        const bool atLaunch = c.switchState();
        Click(std::string("InstallUI/BG/") + c.button);
        EXPECT_EQ(c.switchState(), !atLaunch);
        ExpectSwitchShows(but, !atLaunch, "after one press");
        Click(std::string("InstallUI/BG/") + c.button);
        EXPECT_EQ(c.switchState(), atLaunch);
        ExpectSwitchShows(but, atLaunch, "after two presses");
    }
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("InstallUI")) << "the switches do not close the screen";
}

TEST_F(InstallUITest, ANewLaunchShowsBothSwitchesOnWhateverTheyWereBefore) {
    Boot();
    GamUI* main = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
    OpenSettings(*main, [main] { main->Open(); });
    // Recorded before the presses and compared after the second launch, so a sound switch carried
    // over would show as its opposite.
    const bool soundAtLaunch = AudioManager::Instance().isOpen;
    Click("InstallUI/BG/SoudunsBut");
    Click("InstallUI/BG/ChakeBut");
    Click("InstallUI/BG/CloseBut");

    // A new process starts its singletons afresh.
    session_.reset();
    VibrateController::ResetInstance();
    Boot();
    // The screen is looked up again because the first one belonged to the session that has ended.
    main = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle);
    OpenSettings(*main, [main] { main->Open(); });
    EXPECT_EQ(AudioManager::Instance().isOpen, soundAtLaunch) << "the sound switch is not carried over";
    EXPECT_TRUE(VibrateController::Instance().Vibrate);
    ExpectSwitchShows(*Settings().SoudunsBut, true, "at launch");
    ExpectSwitchShows(*Settings().ChakeBut, true, "at launch");
}

TEST_F(InstallUITest, TheSoundAndVibrationLabelsStartAtTheSameDistanceFromTheirRows) {
    Boot();
    Click("GamUI/InstallBut");
    // The output is 720 pixels wide, the width InkLeftEdge reads.
    FrameDrawer drawer(platform::Renderer::CreateHeadless(720, 1280));
    auto label = [](const char* path) { return Settings().Object().Find(path)->GetComponent<platform::Text>(); };
    const int sound = InkLeftEdge(drawer, *label("BG/SoundLabel"));
    const int vibration = InkLeftEdge(drawer, *label("BG/VibrationLabel"));
    // Without these checks two labels that are not drawn would both give -1 and pass as aligned.
    ASSERT_GT(sound, 0) << "SOUND is drawn";
    ASSERT_GT(vibration, 0) << "VIBRATION is drawn";
    // Glyphs start a pixel or two apart within their own boxes; a label set off is dozens.
    EXPECT_NEAR(sound, vibration, 3) << "SOUND starts at x " << sound << ", VIBRATION at x " << vibration;
}

TEST_F(InstallUITest, SoundAndVibrationAreHeardThroughABuyADragAndABattleOnlyWhileSwitchedOn) {
    for (const bool switchedOn : {true, false}) {
        SCOPED_TRACE(switchedOn ? "switched on" : "switched off");
        Boot();
        GamTools::SetCoinValue(500);
        // The first pass keeps the state at launch; the second turns both switches off through the
        // settings screen, as a player would.
        if (!switchedOn) {
            Click("GamUI/InstallBut");
            Click("InstallUI/BG/SoudunsBut");
            Click("InstallUI/BG/ChakeBut");
            Click("InstallUI/BG/CloseBut");
        }
        ASSERT_EQ(AudioManager::Instance().isOpen, switchedOn);
        ASSERT_EQ(VibrateController::Instance().Vibrate, switchedOn);
        // Cleared after the presses in the settings, so only the purchase, the drag and the battle
        // below are counted.
        platform::AudioDevice::ClearPlayed();
        platform::Haptics::ClearTriggered();

        Click("GamUI/ShopButs/shopDinosaurBut");
        const glm::vec2 unit = *GameProbe::UnitPoint(12);
        const glm::vec2 cell = *GameProbe::CellPoint(7);
        platform::Engine::Current().Pointer().Press(unit);
        Advance(1);
        // Ten moves cover a tenth of the way each, with an update after every one, so the board
        // sees the pointer on the cells in between. From x 100 to 300 the third move is at 160 and
        // the tenth exactly on the target.
        for (int step = 1; step <= 10; ++step) {
            platform::Engine::Current().Pointer().Move(unit + (cell - unit) * (static_cast<float>(step) / 10.0f));
            Advance(1);
        }
        platform::Engine::Current().Pointer().Release(cell);
        Advance(1);
        ASSERT_EQ(GamTools::sceneNowItemDatas[7]->itemEnum, ItemEnum::Dinosaur) << "the drag went through";
        // Taken as a copy before the battle begins, so the name is still at hand when the sounds
        // are searched.
        const std::string roar = GamTools::sceneNowItemDatas[7]->ItemStandby()->baseData->Audio;

        Click("GamUI/PlayBut");
        ASSERT_TRUE(AdvanceUntilOpen("TurntableUI", 60.0f));
        // A set is enough, because what counts is whether a sound was played and not how often.
        std::set<std::string> heard;
        for (const platform::PlayedSound& sound : platform::AudioDevice::Played()) heard.insert(sound.name);
        if (switchedOn) {
            EXPECT_TRUE(heard.count("购买")) << "the buy";
            EXPECT_TRUE(heard.count(roar)) << "the dinosaur's strike";
            // Either result is accepted, since the test does not settle who wins.
            EXPECT_TRUE(heard.count("胜利") || heard.count("失败")) << "the battle's end";
            EXPECT_FALSE(platform::Haptics::Triggered().empty()) << "the cells lit during the drag";
        } else {
            // The message is built only when the check fails. The set then has an element, so
            // reading its first one is valid.
            EXPECT_TRUE(heard.empty()) << *heard.begin();
            EXPECT_TRUE(platform::Haptics::Triggered().empty());
        }
        // Paid, the wheel owes nothing: the next launch opens no notice over the main screen.
        AdvanceSeconds(2.1f);
        Click("TurntableUI/CloseBut");
        session_.reset();
        // TearDown runs once after both passes, so the controller has to be reset here between
        // them.
        VibrateController::ResetInstance();
    }
}
