#include "board/ObjectPool.h"

#include <filesystem>

#include "battle/EarnUI.h"
#include "core/StringTable.h"
#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace {

// Read once per assets folder: every label a simulated battle makes would parse the file again.
const StringTable& ShippedEnglish() {
    static std::filesystem::path readFrom;
    static StringTable english;
    if (readFrom.empty() || readFrom != platform::Resources::Root()) {
        english = StringTable::ForLanguage(StringTable::kEnglish, false);
        readFrom = platform::Resources::Root();
    }
    return english;
}

// The player's words while the game runs; the tools that fight battles without the game (sim,
// balance) read the shipped English.
void InitWithWords(EarnUI& label) {
    if (VellGameManager::Exists()) {
        label.Init(VellGameManager::Instance().Strings);
    } else {
        label.Init(ShippedEnglish());
    }
}

}  // namespace

EarnUI& ObjectPool::GetEarnUI() {
    if (earnUIs.empty()) return LoadEarnUI();
    EarnUI& label = *earnUIs.front();
    earnUIs.pop_front();
    label.Object().SetActive(true);
    return label;
}

void ObjectPool::GetEarnUI(EarnUI& label) {
    label.Object().SetActive(false);
    earnUIs.push_back(&label);
}

void ObjectPool::WithdrawEarnUIs() {
    for (const auto& child : itemBase->Children()) {
        auto* label = child->GetComponent<EarnUI>();
        if (label != nullptr && child->ActiveSelf()) label->Withdraw();
    }
}

EarnUI& ObjectPool::LoadEarnUI() {
    platform::SceneObject* obj = platform::Templates::Instantiate(EarnUI::kTemplatePath, *itemBase);
    if (obj == nullptr) throw platform::DataError(EarnUI::kTemplatePath, "(file)", "not found under the assets folder");
    EarnUI* label = obj->GetComponent<EarnUI>();
    if (label == nullptr) throw platform::DataError(EarnUI::kTemplatePath, "(root)", "expected an EarnUI component");
    InitWithWords(*label);
    return *label;
}
