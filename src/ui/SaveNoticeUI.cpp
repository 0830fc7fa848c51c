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

struct Words {
    const char* title;
    const char* body;
    const char* keptAs;
};

// Labels break only at '\n', so the lines are set here to fit the panel.
Words EnglishWords(SaveGuard::Outcome outcome) {
    switch (outcome) {
        case SaveGuard::Outcome::Kept:
            return {"SAVE CHECKED",
                    "A damaged log file lay beside\nyour save and was set aside.\nYour progress is safe.",
                    "It was kept as"};
        case SaveGuard::Outcome::Restored:
            return {"SAVE RESTORED", "Your save was damaged.\nThe last good copy is back.",
                    "The damaged file was kept as"};
        case SaveGuard::Outcome::RestoredMissing:
            return {"SAVE RESTORED", "Your save was missing.\nThe last good copy is back.", "It came from the backup."};
        case SaveGuard::Outcome::LostRecentPlay:
            return {"SAVE CHECKED",
                    "The last moments of play\ncould not be recovered.\nThe rest of your progress\nis safe.",
                    "The damaged log was kept as"};
        case SaveGuard::Outcome::StartedFresh: break;
    }
    return {"NEW GAME", "Your save was damaged and\nno good copy was found,\nso a new game begins.",
            "The damaged file was kept as"};
}

Words ChineseWords(SaveGuard::Outcome outcome) {
    switch (outcome) {
        case SaveGuard::Outcome::Kept:
            return {"存档检查", "存档旁有一个损坏的日志文件，\n已移到一边。\n你的进度完好无损。", "它保存为"};
        case SaveGuard::Outcome::Restored:
            return {"存档已恢复", "你的存档已损坏。\n已恢复最近一次完好的备份。", "损坏的文件保存为"};
        case SaveGuard::Outcome::RestoredMissing:
            return {"存档已恢复", "你的存档不见了。\n已恢复最近一次完好的备份。", "它来自备份。"};
        case SaveGuard::Outcome::LostRecentPlay:
            return {"存档检查", "最后片刻的游戏进度\n无法恢复。\n其余进度完好无损。", "损坏的日志保存为"};
        case SaveGuard::Outcome::StartedFresh: break;
    }
    return {"新游戏", "你的存档已损坏，\n且没有完好的备份，\n将开始新游戏。", "损坏的文件保存为"};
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
    if (!Object().ActiveSelf()) boardLockedBelow = VellSceneManager::Instance().isRay;
    VellSceneManager::Instance().isRay = true;
    Object().SetActive(true);
    UIBase::Open();
}

void SaveNoticeUI::Close() {
    VellSceneManager::Instance().isRay = boardLockedBelow;
    Object().SetActive(false);
    UIBase::Close();
    ShowNext();
    RunWhenRead();
}

SaveNoticeUI::Notice SaveNoticeUI::Describe(const SaveGuard::Recovery& recovery) {
    const Words words =
        VellGameManager::Instance().IsChineseLanguage ? ChineseWords(recovery.outcome) : EnglishWords(recovery.outcome);
    if (recovery.setAside.empty()) return {words.title, words.body, words.keptAs};
    return {words.title, words.body, std::string(words.keptAs) + "\n" + recovery.setAside.filename().string()};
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
    if (!whenRead || !queued.empty() || Object().ActiveSelf()) return;
    std::exchange(whenRead, nullptr)();
}

void SaveNoticeUI::ShowNext() {
    if (!released || queued.empty() || Object().ActiveSelf()) return;
    Title->text = std::move(queued.front().title);
    Body->text = std::move(queued.front().body);
    File->text = std::move(queued.front().detail);
    queued.pop_front();
    GlobalCanvas::Instance().OpenUI("SaveNoticeUI", UILayer::Top);
}

void SaveNoticeUI::OnCloseBut() { Close(); }
