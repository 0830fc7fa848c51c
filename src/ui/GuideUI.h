#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "core/ItemEnum.h"
#include "ui/UIBase.h"

namespace platform {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform

// The tutorial: stands in for the main screen while "Guide" is 1 and teaches one action per
// stored step, locking the board or single units so only that action is possible.
class GuideUI : public UIBase {
public:
    static constexpr const char* kTypeName = "GuideUI";
    static constexpr int kFirstStep = 1;

    platform::Button* playBut = nullptr;
    platform::SceneObject* Mask = nullptr;
    platform::SceneObject* Hints = nullptr;
    std::function<void()> PlayButEvemt;
    platform::SceneObject* ShopButs = nullptr;
    platform::Button* shopPersonBut = nullptr;
    platform::Button* shopDinosaurBut = nullptr;
    std::function<void()> ShopButEvemt;
    // The coin counter, as the main screen shows it, so the tutorial's payouts are seen arriving.
    platform::Text* coinText = nullptr;

    // Binds the buttons and hides every part; throws DataError when the template lacks one.
    void Init() override;
    // Shows the screen and prepares the stored step.
    void Open() override;
    // Hides the screen, input off.
    void Close() override;
    // Taps the hand over the play button while that button shows, and pulses the glow of the
    // cell a board pointer leads to.
    bool StepsEveryFrame() const override { return true; }
    void Update() override;

    // Prepares the stored step, or hands over to the main screen once the tutorial is done.
    void Plan();
    // After a save that failed: every step's parts hidden, then the step the save holds
    // prepared again, the screen opened if the tutorial had already handed over.
    void ShowSavedStep();

    // Completes a play step before the battle starts, so a lost battle does not repeat it.
    void OnPlayBut();
    // A purchase places the unit and steps the price even when the coins do not suffice.
    void OnShopPersonBut();
    void OnShopDinosaurBut();
    void ShopButsInit();
    // Starts or stops the looping slide of a board pointer, from the unit the step moves to the
    // glowing cell; none (a missing pointer) is ignored.
    void FangerDT(platform::RectTransform* rect, bool isplay);

    // The completions of steps 1 to 6, each storing the next step and preparing it.
    void PlanEnd1();
    void PlanEnd2();
    void PlanEnd3();
    void PlanEnd4();
    void PlanEnd5();
    void PlanEnd6();

    // The step a tutorial whose stored step is lost stands at, read from the board and the prices
    // paid; 0 when the board leaves nothing to teach.
    static int StepTheBoardShows();

private:
    void CoinInit();
    void SetCoinText();
    void HandOver();
    void PrepareStep(int step);
    // Stores and prepares the step the board shows (or ends the tutorial), warning of the
    // `stored` value.
    void ResumeAsTheBoardShows(int stored);
    void ShowHint(int hint, bool shown) const;
    // The buy step's purchase of unit `name` on `cell`, saved in one commit with the step's end.
    void BuyForStep(int cell, ItemEnum kind, const std::string& name);
    static void PlaceBought(int price, int cell, ItemEnum kind, const std::string& name);
    // A play or buy step shown with the board locked, and ended by storing the `next` step.
    void ShowPlayStep(std::function<void()> completion);
    void ShowBuyStep(platform::Button& but, int hint, std::function<void()> completion);
    void EndPlayStep(int next);
    void EndBuyStep(platform::Button& but, int hint, int next);
    static void SetStep(int step);
    // Hides or shows the press relay of the unit on player cell `cell`.
    static void SetUnitLocked(int cell, bool locked);

    // Hints "1" to "4" under Hints, in that order.
    std::array<platform::SceneObject*, 4> hints_{};
    // The hand over the play button, its anchored height at rest, and the time into its taps.
    platform::RectTransform* playPointer_ = nullptr;
    float playPointerRestY_ = 0.0f;
    float tapSeconds_ = 0.0f;
    // Each pointer's anchored height and its holder's turn as the template has them, the place
    // it goes back to when stopped and starts from when there is no unit to start on.
    struct FingerPlace {
        float startY;
        glm::vec3 holderAngles;
    };
    std::map<const platform::RectTransform*, FingerPlace> fingerPlaces_;
    // The glow under the pointer that slides, and the time into its pulse.
    platform::Image* glow_ = nullptr;
    float glowSeconds_ = 0.0f;
};
