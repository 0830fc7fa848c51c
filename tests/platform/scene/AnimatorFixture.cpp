/*
 * Builds a two-object unit on a freshly reset engine, plays scripted actions against its animator,
 * and compares the body and its sprite with the rest pose. SetUp fills the pointers that the other
 * methods dereference, so it has to run first. Of the actions given to Do, only Wait moves the
 * engine on.
 */
#include "platform/scene/AnimatorFixture.h"

#include <memory>
#include <utility>

#include "platform/base/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

using platform::Engine;

AnimatorFixture::AnimatorFixture(platform::PoseSet poses) : poses_(std::move(poses)) {}

void AnimatorFixture::SetUp() {
    Engine::Reset(7);
    platform::Log::Clear();
    unit = &Engine::Current().Root().CreateChild("Rex");
    body = &unit->CreateChild("Body");
    body->SetLocalPosition(kRestPosition);
    body->SetLocalEulerAngles({0.0f, 15.0f, 0.0f});
    body->SetLocalScale(kRestScale);
    sprite = &body->AddComponent<platform::SpriteRenderer>();
    sprite->rotationDegrees = kRestDegrees;
    sprite->color = kRestColor;
    // Read back from the object instead of being built from the angles, so ExpectAtRest can demand
    // exact equality without depending on how Euler angles become a quaternion.
    restRotation = body->LocalRotation();
    animator = &unit->AddComponent<platform::Animator>(std::make_shared<const platform::PoseSet>(poses_));
}

void AnimatorFixture::Frames(float seconds) {
    // Steps whole frames, so a wait that is no multiple of kFrame overshoots by part of a frame,
    // and rounding in the running sum can add one. Zero or less steps nothing.
    for (float done = 0.0f; done < seconds; done += kFrame) Engine::Current().Step(kFrame);
}

void AnimatorFixture::Do(const AnimatorAction& action) {
    switch (action.kind) {
        case AnimatorAction::Kind::Bool: animator->SetBool(action.name, action.value); break;
        case AnimatorAction::Kind::Trigger: animator->SetTrigger(action.name); break;
        case AnimatorAction::Kind::Play: animator->Play(action.name); break;
        case AnimatorAction::Kind::Wait: Frames(action.seconds); break;
    }
}

void AnimatorFixture::Do(const std::vector<AnimatorAction>& actions) {
    for (const AnimatorAction& action : actions) Do(action);
}

void AnimatorFixture::ExpectAtRest(const std::string& what) const {
    SCOPED_TRACE(what);
    EXPECT_TRUE(body->LocalPosition() == kRestPosition);
    EXPECT_TRUE(body->LocalRotation() == restRotation);
    EXPECT_TRUE(body->LocalScale() == kRestScale);
    EXPECT_EQ(sprite->rotationDegrees, kRestDegrees);
    EXPECT_TRUE(sprite->color == kRestColor);
}

float AnimatorFixture::Rise() const { return body->LocalPosition().y - kRestPosition.y; }
