/*
 * Moves a launched projectile along a straight path and reports its arrival. Show arms the flight,
 * Update advances it, and End fires the handler and starts the deferred return, while Withdraw
 * skips both the handler and the delay.
 */
#include "battle/PersonAttItem.h"

#include <utility>

#include "board/ObjectPool.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

void PersonAttItem::Init(const std::string& _name) {
    Name = _name;
    showTime = 0.5f;
    if (const platform::SceneObject* trail = Object().Find("FX")) FX = trail->GetComponent<platform::ParticleEffect>();
}

void PersonAttItem::Show(platform::SceneObject& aim, std::function<void()> hit, glm::vec3 Launchpos,
                         glm::quat quaternion) {
    platform::SceneObject& self = Object();
    self.SetPosition(Launchpos);
    self.SetRotation(quaternion);
    remainingTime = 0;
    AimTrm = &aim;
    HITEvemt = std::move(hit);
    isShow = true;
    // Taken after SetPosition, since the offset starts at the launch point; a later move of the
    // aim does not bend the path.
    moveDis = aim.Position() - self.Position();
    if (FX != nullptr) {
        FX->Restart();
        FX->Play();
    }
}

void PersonAttItem::Update() {
    if (!isShow) return;
    const float frameTime = platform::Engine::Current().Clock().DeltaTime();
    remainingTime += frameTime;
    platform::SceneObject& self = Object();
    // A frame covers its share of the whole offset: 0.02 s of a 0.5 s flight is 4 percent.
    self.SetPosition(self.Position() + moveDis * frameTime / showTime);
    if (remainingTime >= showTime) End();
}

void PersonAttItem::End() {
    // Taken out first, so that it runs once.
    const std::function<void()> hit = std::exchange(HITEvemt, nullptr);
    if (hit) hit();
    isShow = false;
    Recycle();
}

void PersonAttItem::Recycle() {
    HITEvemt = nullptr;
    StartCoroutine("Defer", Defer());
    if (FX != nullptr) FX->Pause();
}

void PersonAttItem::Withdraw() {
    HITEvemt = nullptr;
    isShow = false;
    // Cancels a return that Recycle may have left pending, because this call pools the projectile
    // itself.
    StopCoroutine("Defer");
    if (FX != nullptr) FX->Pause();
    ObjectPool::RecycleAttItem(*this);
}

platform::Sequence PersonAttItem::Defer() {
    co_await platform::NextFrame{};
    ObjectPool::RecycleAttItem(*this);
}
