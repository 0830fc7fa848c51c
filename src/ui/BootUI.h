#pragma once
#include "ui/UIBase.h"

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

// The first screen of every launch: its creation builds the board; it fills a bar over three
// seconds while a spinner turns, then hands over to the main screen.
class BootUI : public UIBase {
public:
    static constexpr const char* kTypeName = "BootUI";

    // The fill bar.
    platform::Image* VV = nullptr;
    // The spinner.
    platform::SceneObject* QQ = nullptr;
    // From Open until the bar is full.
    bool isplay = false;

    // Builds the board, then finds the bar and the spinner.
    void Init() override;
    // Shows the screen and starts the bar.
    void Open() override;
    // Fills the bar to 1 over three seconds; when it is full the screen hides, the main screen
    // opens and the save notices waiting show, and once they are read the launch's ad is asked for.
    void Close() override;
    // Turns the spinner a fixed step every frame while the bar fills.
    bool StepsEveryFrame() const override { return true; }
    void Update() override;
    // The first launch is marked as passed and shows no ad; every later one asks for an interstitial.
    void PlayOpenAds();

private:
    void OnBarFull();
};
