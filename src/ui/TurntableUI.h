#pragma once
#include <cstdint>

#include "platform/scene/Sequence.h"
#include "ui/UIBase.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

// The reward wheel after every battle: shows the result and spins an arrow over eight
// multiplier sectors. The coin button stops the arrow for the multiplied payout; the close
// button, shown from two seconds after opening, pays the base payout. The battle's end saves
// the base payout as owed with the level, so a quit or a kill on the wheel loses nothing.
class TurntableUI : public UIBase {
public:
    static constexpr const char* kTypeName = "TurntableUI";

    platform::SceneObject* Arr = nullptr;
    platform::SceneObject* BG = nullptr;
    platform::SceneObject* Die = nullptr;
    platform::SceneObject* Win = nullptr;
    bool isPlay = false;
    platform::Button* coinBut = nullptr;
    platform::Button* CloseBut = nullptr;
    // The multiplier Close pays with.
    int32_t coinBase = 1;
    // The battle's base payout: the level reward if won, plus the battle's earnings.
    int32_t earningsCoin = 0;
    platform::Text* coinText = nullptr;
    // The close button's label: what it pays.
    platform::Text* collectText = nullptr;
    // "Multiply your coins", and in its place after a rewarded ad closed early, why nothing was paid.
    platform::SceneObject* Caption = nullptr;
    platform::SceneObject* Hint = nullptr;

    // Finds the arrow, the buttons and the banners, and labels the sectors with their
    // multipliers; the banners start hidden. Throws
    // DataError when the template lacks one of them.
    void Init() override;
    // Shows the result, settles the base payout and starts the arrow; the close button
    // stays hidden for two seconds.
    void Open() override;
    // Pays coinBase times the base payout once, clearing what is owed in the same commit, then
    // hands back to the main screen and lays the board out again. A Close while the screen is
    // not open does nothing.
    void Close() override;
    // Turns the arrow by a fixed step every frame while it spins.
    bool StepsEveryFrame() const override { return true; }
    void Update() override;

    // Hides the close button for two seconds.
    platform::Sequence WaitClose();
    // The multiplier under the arrow becomes coinBase, and the coin button shows its payout.
    void SetCoinText();
    // The coin button: the arrow stops on its sector. It takes no press when the base payout is
    // 0: an ad for nothing is not offered.
    void OnAdsBut();
    // A rewarded ad ended before its reward: the wheel says that only a full watch multiplies.
    void OnRewardMissed();
    // The close button: pays the base payout.
    void OnCoinBut();

    // The multiplier of the sector at the arrow angle `a` in degrees, 0 <= a < 360,
    // counter-clockwise from the arrow's rest; a border goes to the sector tested first
    // (x2, then x3, then x4).
    static int32_t SectorMultiplier(float a);
    // At launch: a payout the last battle's wheel still owes is paid at x1, once, and a notice
    // says so when the boot is over.
    static void PayOwedFromLastBattle();

private:
    void LabelSectors();
    void ShowHint(bool shown);
    // The arrow's angle about the axis into the screen, 0 <= a < 360.
    float ArrowAngle() const;
    // The coin button's figure: `multiplier` times the base payout.
    void ShowPayout(int32_t multiplier);
};
