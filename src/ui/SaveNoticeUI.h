#pragma once
#include "platform/SaveGuard.h"
#include "ui/UIBase.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

// Tells the player, once at start, that a damaged save was set aside and what replaced it.
// The board is locked while it shows.
class SaveNoticeUI : public UIBase {
public:
    static constexpr const char* kTypeName = "SaveNoticeUI";

    platform::Text* Title = nullptr;
    platform::Text* Body = nullptr;
    platform::Text* File = nullptr;
    platform::Button* CloseBut = nullptr;

    // Finds the title, the two texts and the button; throws DataError when the template lacks one.
    void Init() override;
    void Open() override;
    void Close() override;

    // Words the notice for `recovery` in the system language.
    void Show(const platform::SaveGuard::Recovery& recovery);
    void OnCloseBut();
};
