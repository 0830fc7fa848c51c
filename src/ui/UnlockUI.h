#pragma once
#include "ui/UIBase.h"

class ObjBaseData;

namespace platform {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform

// The new-unit screen: announces a unit the first time the player obtains it, in the frame of
// its kind, with its picture, name, level and strength bar. The board is locked while it shows.
class UnlockUI : public UIBase {
public:
    static constexpr const char* kTypeName = "UnlockUI";

    platform::Button* CloseBut = nullptr;
    platform::SceneObject* D = nullptr;
    platform::SceneObject* P = nullptr;
    platform::Image* Item = nullptr;
    platform::Text* Name = nullptr;
    platform::Text* vText = nullptr;
    platform::Image* Fill = nullptr;

    // Finds the frames (both start hidden), the picture, the name, the level text and the bar. Throws
    // DataError when the template lacks one of them.
    void Init() override;
    void Open() override;
    void Close() override;

    // Fills the screen with the unit `objBase` and opens it.
    void Show(const ObjBaseData& objBase);
    // While showing: closes if it announces a unit the save does not hold as reached, as
    // after the failed save of the merge that reached it.
    void TakeBackUnsaved();
    // The close button.
    void OnCloseBut();

private:
    const ObjBaseData* shown = nullptr;
};
