/*
 * Shows an amount in a label that rises and then returns itself to the pool. Init must come first,
 * since it finds the text and its words; after that a label can be shown again and again, each
 * time ending through Recycle.
 */
#include "battle/EarnUI.h"

#include <fmt/format.h>

#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "core/StringTable.h"
#include "platform/data/JsonReader.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kRise = 0.3f;
constexpr float kRiseSeconds = 1.0f;

}  // namespace

void EarnUI::Init(const StringTable& strings) {
    const platform::SceneObject* first = Object().Child(0);
    EARNText = first != nullptr ? first->GetComponent<platform::Text>() : nullptr;
    if (EARNText == nullptr) throw platform::DataError(kTemplatePath, "children[0]", "expected a Text");
    words = strings.LabelWords(kTemplatePath, "children[0].Text.key", EARNText->key);
}

void EarnUI::Show(const std::string& vv, glm::vec3 pos) {
    // The pattern is data known only at run time, hence fmt::runtime: "$ {0}" with "12" gives "$
    // 12".
    EARNText->text = fmt::format(fmt::runtime(words), vv);
    platform::SceneObject& label = EARNText->Object();
    // A label out of the pool still stands where its last rise ended.
    label.SetLocalPosition(glm::vec3(0.0f));
    Object().SetPosition(pos);
    if (const platform::Camera* camera = VellSceneManager::Instance().MainCamera) {
        Object().LookAt(camera->Object().Position());
    }
    // Read after the object is placed, so the rise starts at the new spot: from 1.2 the label
    // climbs to 1.5.
    const float from = label.Position().y;
    platform::Engine::Current().Tweens().Float(
        &label, from, from + kRise, kRiseSeconds,
        [&label](float y) {
            glm::vec3 at = label.Position();
            at.y = y;
            label.SetPosition(at);
        },
        [this] { Recycle(); });
}

void EarnUI::Withdraw() {
    // The rise is found by the same label object that Show gave the tween.
    platform::Engine::Current().Tweens().Kill(&EARNText->Object());
    Recycle();
}

// With an argument, GetEarnUI takes a label back instead of handing one out.
void EarnUI::Recycle() { ObjectPool::GetEarnUI(*this); }
