#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/save/SaveGuard.h"
#include "ui/UIBase.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

// Tells the player, at start, what happened to their progress while the game was away: a
// damaged save set aside, a payout paid late. Notices queue and show one after another; the
// board is locked while one shows.
class SaveNoticeUI : public UIBase {
public:
    static constexpr const char* kTypeName = "SaveNoticeUI";

    // One notice as the player reads it; labels break only at '\n'.
    struct Notice {
        std::string title;
        std::string body;
        std::string detail;
    };

    platform::Text* Title = nullptr;
    platform::Text* Body = nullptr;
    platform::Text* File = nullptr;
    platform::Button* CloseBut = nullptr;

    // Finds the title, the two texts and the button; throws DataError when the template lacks one.
    void Init() override;
    void Open() override;
    // Closes this notice and opens the next one queued, if any.
    void Close() override;

    // The words for `recovery` in the player's language.
    static Notice Describe(const platform::SaveGuard::Recovery& recovery);
    // The notice whose words the string table holds under `key` (".title", ".body", ".detail"),
    // `place` filling their numbered place {0}.
    static Notice Worded(std::string_view key, const std::string& place = "");
    // Queues `notice`; it shows once the queue is released and the notices before it are read.
    void Post(Notice notice);
    // From now on queued notices show at once (the boot is over and the first screen is up).
    void Release();
    // Runs `then` once no notice shows or waits: at once when none does, else when the last
    // one is closed. A later call replaces a `then` still waiting.
    void WhenRead(std::function<void()> then);
    void OnCloseBut();

private:
    void ShowNext();
    void RunWhenRead();

    std::deque<Notice> queued;
    std::function<void()> whenRead;
    bool released = false;
    // Whether the board was locked before the notice locked it.
    bool boardLockedBelow = false;
};
