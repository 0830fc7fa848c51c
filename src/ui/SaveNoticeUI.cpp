/*
 * Queues notices and shows them one at a time on a single panel. Post, Release and Close all lead
 * to ShowNext, which opens the front notice only when the queue is released and the panel is
 * hidden. Closing a notice restores the board lock found on opening, tries the next notice, and
 * then runs the waiting action if nothing is left.
 */
#include "ui/SaveNoticeUI.h"

#include <string>
#include <utility>

#include "board/VellSceneManager.h"
#include "core/VellGameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"

namespace {

using platform::SaveGuard;

// Where the table keeps the words of each outcome.
std::string_view KeyOf(SaveGuard::Outcome outcome) {
    // Without a default label, a compiler can warn when an outcome is added and not handled.
    // StartedFresh leaves the switch and takes the key returned below it.
    switch (outcome) {
        case SaveGuard::Outcome::Kept: return "notice.kept";
        case SaveGuard::Outcome::Restored: return "notice.restored";
        case SaveGuard::Outcome::RestoredMissing: return "notice.restored_missing";
        case SaveGuard::Outcome::LostRecentPlay: return "notice.lost_play";
        case SaveGuard::Outcome::StartedFresh: break;
    }
    return "notice.new_game";
}

}  // namespace

void SaveNoticeUI::Init() {
    UIBase::Init();
    Title = &RequiredOn<platform::Text>("BG/Title");
    Body = &RequiredOn<platform::Text>("BG/Body");
    File = &RequiredOn<platform::Text>("BG/File");
    CloseBut = &RequiredOn<platform::Button>("BG/CloseBut");
    CloseBut->AddListener([this] { OnCloseBut(); });
}

// The screen below may hold the board locked itself (the tutorial's buy and play steps): it
// stays as that screen left it when the notice closes.
void SaveNoticeUI::Open() {
    // Read only while the panel is hidden: a second Open during a notice would record the notice's
    // own lock, and the board would stay locked after closing.
    if (!Object().ActiveSelf()) boardLockedBelow = VellSceneManager::Instance().isRay;
    VellSceneManager::Instance().isRay = true;
    Object().SetActive(true);
    UIBase::Open();
}

void SaveNoticeUI::Close() {
    VellSceneManager::Instance().isRay = boardLockedBelow;
    Object().SetActive(false);
    UIBase::Close();
    // Needs the panel hidden and the lock restored already: ShowNext refuses while the panel is
    // active, and the next Open records the lock again.
    ShowNext();
    RunWhenRead();
}

SaveNoticeUI::Notice SaveNoticeUI::Describe(const SaveGuard::Recovery& recovery) {
    // Only the file name of the set-aside save goes into the text, without its folders.
    return Worded(KeyOf(recovery.outcome), recovery.setAside.filename().string());
}

// Labels break only at '\n', so the table's lines are set to fit the panel.
SaveNoticeUI::Notice SaveNoticeUI::Worded(std::string_view key, const std::string& place) {
    const StringTable& words = VellGameManager::Instance().Strings;
    const std::string at(key);
    return {words.Format(at + ".title", place), words.Format(at + ".body", place), words.Format(at + ".detail", place)};
}

void SaveNoticeUI::Post(Notice notice) {
    queued.push_back(std::move(notice));
    ShowNext();
}

void SaveNoticeUI::Release() {
    released = true;
    ShowNext();
}

void SaveNoticeUI::WhenRead(std::function<void()> then) {
    whenRead = std::move(then);
    RunWhenRead();
}

void SaveNoticeUI::RunWhenRead() {
    // Notices held back before Release count as unread too. With two queued, closing the first
    // shows the second, so the queue is empty but the panel active; the action runs only after the
    // second closes.
    if (!whenRead || !queued.empty() || Object().ActiveSelf()) return;
    std::exchange(whenRead, nullptr)();
}

void SaveNoticeUI::ShowNext() {
    if (!released || queued.empty() || Object().ActiveSelf()) return;
    Title->text = std::move(queued.front().title);
    Body->text = std::move(queued.front().body);
    File->text = std::move(queued.front().detail);
    // Removed before the panel opens, so the queue holds only notices still waiting.
    queued.pop_front();
    GlobalCanvas::Instance().OpenUI("SaveNoticeUI", UILayer::Top);
}

void SaveNoticeUI::OnCloseBut() { Close(); }
