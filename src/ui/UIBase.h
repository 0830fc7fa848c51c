#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Button;
class CanvasGroup;
}  // namespace platform

// The base of every screen: a component on the root of the screen's template. The registry
// creates a screen once and then only opens and closes it; a closed screen is deaf to input.
class UIBase : public platform::Component {
public:
    // Once, when the registry creates the screen: finds the screen's input group, input off.
    // Throws DataError when the screen's root has no CanvasGroup.
    virtual void Init();
    // Runs before every Open; a hook for screens that refresh there.
    virtual void ChangeUIData();
    // Input on.
    virtual void Open();
    // Input off.
    virtual void Close();
    // Runs `ButEvent` with the screen's input off, then turns the input back on.
    virtual void ClickEvent(std::function<void()> ButEvent);
    // Runs `ButEvent` and leaves the input off until the screen is opened again.
    void ClickEventOnce(std::function<void()> ButEvent);
    // Whether the screen's controls take pointer input.
    void SetTriggerVisible(bool SetVisible);
    // Adds a click handler running `ButEvent` through ClickEventOnce or ClickEvent.
    void AddClickEvent(platform::Button& but, std::function<void()> ButEvent, bool IsOnce);
    // The sprite, as an Image names it, of the picture `path` made for the system language:
    // `path` followed by "_cn" or "_en". No shipped picture carries words (every word on screen
    // is a label from the string tables), so no screen of this game asks for one.
    std::string SetLanguage(std::string_view path);
    // The words of `key` in the player's language.
    static const std::string& WordsOf(std::string_view key);

protected:
    // The screen's own object at `path`, or its child 0; each throws DataError naming the
    // screen's template when absent.
    platform::SceneObject& RequiredChild(std::string_view path) const;
    platform::SceneObject& RequiredFirstChild(std::string_view path) const;
    // The component T on `object`, found at `where`; throws DataError when it has none.
    template <typename T>
    T& Required(platform::SceneObject& object, std::string_view where) const {
        if (T* found = object.GetComponent<T>()) return *found;
        MissingComponent(where, T::kTypeName);
    }
    template <typename T>
    T& RequiredOn(std::string_view path) const {
        return Required<T>(RequiredChild(path), path);
    }

    platform::CanvasGroup* canvasGroup = nullptr;

private:
    // Fills every label of the screen that names a key with that key's words; throws
    // DataError naming the screen's template and the label for a key the table lacks.
    void ShowWordsInLanguage(platform::SceneObject& object) const;
    [[noreturn]] void MissingComponent(std::string_view path, std::string_view typeName) const;
    std::string TemplatePath() const;
};
