/*
 * Gives screens their common start-up, input switch, click wrapping and checked lookups. Init has
 * to run first, because it finds the CanvasGroup that every later input switch writes to without a
 * check. Derived screens call the base Init, Open and Close from their own overrides, and their
 * lookups fail with an error naming the template instead of returning null.
 */
#include "ui/UIBase.h"

#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/GlobalCanvas.h"

void UIBase::Init() {
    canvasGroup = Object().GetComponent<platform::CanvasGroup>();
    if (canvasGroup == nullptr) throw platform::DataError(TemplatePath(), "(root).components", "no CanvasGroup");
    SetTriggerVisible(false);
    ShowWordsInLanguage(Object());
}

// Walks the whole tree below the object depth first. A label with an empty key keeps the text it
// already has.
void UIBase::ShowWordsInLanguage(platform::SceneObject& object) const {
    if (auto* label = object.GetComponent<platform::Text>(); label != nullptr && !label->key.empty()) {
        label->text =
            VellGameManager::Instance().Strings.LabelWords(TemplatePath(), object.Name() + ".Text.key", label->key);
    }
    for (const auto& child : object.Children()) ShowWordsInLanguage(*child);
}

const std::string& UIBase::WordsOf(std::string_view key) { return VellGameManager::Instance().Strings.Get(key); }

void UIBase::ChangeUIData() {}

void UIBase::Open() { SetTriggerVisible(true); }

void UIBase::Close() { SetTriggerVisible(false); }

// Input goes off before the action runs, so clicks are not taken while it works. An empty function
// is skipped, and the input still comes back on.
void UIBase::ClickEvent(std::function<void()> ButEvent) {
    SetTriggerVisible(false);
    if (ButEvent) ButEvent();
    SetTriggerVisible(true);
}

void UIBase::ClickEventOnce(std::function<void()> ButEvent) {
    SetTriggerVisible(false);
    if (ButEvent) ButEvent();
}

void UIBase::SetTriggerVisible(bool SetVisible) { canvasGroup->blocksRaycasts = SetVisible; }

void UIBase::AddClickEvent(platform::Button& but, std::function<void()> ButEvent, bool IsOnce) {
    // The handler holds the raw `this`, so the screen must live as long as the button can call it.
    but.AddListener([this, action = std::move(ButEvent), IsOnce] {
        if (IsOnce) {
            ClickEventOnce(action);
        } else {
            ClickEvent(action);
        }
    });
}

std::string UIBase::SetLanguage(std::string_view path) {
    return std::string(path) + VellGameManager::Instance().LanguageImageID;
}

platform::SceneObject& UIBase::RequiredChild(std::string_view path) const {
    if (platform::SceneObject* child = Object().Find(path)) return *child;
    throw platform::DataError(TemplatePath(), path, "no such object");
}

platform::SceneObject& UIBase::RequiredFirstChild(std::string_view path) const {
    // A missing parent fails inside RequiredChild, so this error means the parent exists but has
    // no children.
    if (platform::SceneObject* child = RequiredChild(path).Child(0)) return *child;
    throw platform::DataError(TemplatePath(), std::string(path) + ".children[0]", "no such object");
}

void UIBase::MissingComponent(std::string_view path, std::string_view typeName) const {
    throw platform::DataError(TemplatePath(), std::string(path) + ".components", "no " + std::string(typeName));
}

// The registry names a screen after its template before Init runs.
std::string UIBase::TemplatePath() const { return GlobalCanvas::ScreenTemplatePath(Object().Name()); }
