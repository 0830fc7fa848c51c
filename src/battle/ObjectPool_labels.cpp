#include "board/ObjectPool.h"

#include "battle/EarnUI.h"
#include "core/StringTable.h"
#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

namespace {

// The player's words while the game runs; the tools that fight battles without the game (sim,
// balance) read the shipped English.
void InitWithWords(EarnUI& label) {
    if (VellGameManager::Exists()) {
        label.Init(VellGameManager::Instance().Strings);
    } else {
        label.Init(StringTable::ForLanguage(StringTable::kEnglish, false));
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

EarnUI& ObjectPool::LoadEarnUI() {
    platform::SceneObject* obj = platform::Templates::Instantiate(EarnUI::kTemplatePath, *itemBase);
    if (obj == nullptr) throw platform::DataError(EarnUI::kTemplatePath, "(file)", "not found under the assets folder");
    EarnUI* label = obj->GetComponent<EarnUI>();
    if (label == nullptr) throw platform::DataError(EarnUI::kTemplatePath, "(root)", "expected an EarnUI component");
    InitWithWords(*label);
    return *label;
}
