/*
 * Runs a unit through a battle: Init binds the object's parts, Show fills the hit points and lets
 * Update step the state machine, and End clears the unit and recycles it. A blow passes between
 * two combatants: the sequence started by Att waits, HarmAim calls UnderAtt on the target, and the
 * answer goes to Harm, which credits the coins. isShow gates the stepping, and isAtt keeps a
 * second attack from starting during the wait. The base Move does nothing, so walking is left to
 * derived kinds.
 */
#include "battle/CombatBase.h"

#include <algorithm>
#include <string>

#include "battle/EarnUI.h"
#include "battle/IdentificationScript.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/data/JsonReader.h"
#include "platform/render/Color.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace {

constexpr platform::Color kPlayerBar{45, 212, 92, 255};
constexpr platform::Color kComputerBar{255, 0, 0, 255};

}  // namespace

platform::SceneObject& CombatBase::ThisPos() const { return identificationScript->Object(); }

// objBaseData must be set before this call, since the values are copied from it at once. A missing
// marker or bar throws, so later methods use both pointers unchecked.
void CombatBase::Init(ItemStandby& standby) {
    MainStandby = &standby;
    itemEnum = standby.itemEnum;
    ATK = objBaseData->ATK;
    exp = objBaseData->exp;
    EARN = objBaseData->EARN;

    platform::SceneObject* marker = Object().Find("Identification");
    if (marker == nullptr) MissingPart("Identification", "the unit needs its side marker");
    identificationScript = &marker->AddComponent<IdentificationScript>();
    identificationScript->Init(standby);

    platform::SceneObject* canvas = Object().Find("Canvas");
    // A missing canvas, child or Image each leaves uiHP null, so one check below covers all three.
    platform::SceneObject* bar = canvas != nullptr ? GamTools::FindChild(*canvas, "HP") : nullptr;
    uiHP = bar != nullptr ? bar->GetComponent<platform::Image>() : nullptr;
    if (uiHP == nullptr) MissingPart("Canvas/HP", "the unit needs a hit-point bar: an Image named HP under Canvas");
    BarHolder().SetActive(false);

    combatStateEnum = CombatState::idle;
}

// Refills HP from the record, so a unit hurt in an earlier battle starts whole; ATK and EARN stay
// as Init copied them.
void CombatBase::Show() {
    combatStateEnum = CombatState::idle;
    HP = objBaseData->HP;
    isShow = true;
    identificationScript->Show();
    BarHolder().SetActive(true);
    uiHP->color = MainStandby->IsPlayer() ? kPlayerBar : kComputerBar;
    SetHPImage();
}

void CombatBase::End() {
    isShow = false;
    isIdle = false;
    isAtt = false;
    aimItemStandby = nullptr;
    BarHolder().SetActive(false);
    SetAnimatorBool("Die", false);
    SetAnimatorBool("Win", false);
    identificationScript->End();
    MainStandby->Recycle();
}

// Needs a target: aimItemStandby is dereferenced unchecked, so Move and Att states must be entered
// with one set.
bool CombatBase::ExamineAimItemStandby() {
    if (aimItemStandby->combatBase->combatStateEnum != CombatState::Die) return true;
    combatStateEnum = CombatState::idle;
    return false;
}

void CombatBase::Idle() {
    if (!isIdle) isIdle = true;
}

void CombatBase::SetAttAim(ItemStandby& standby) {
    aimItemStandby = &standby;
    combatStateEnum = CombatState::Move;
}

void CombatBase::Move() {}

// Called on every step spent in the Att state; isAtt lets only the first call through until the
// sequence clears it.
void CombatBase::Att() {
    if (isAtt) return;
    // Turned about the vertical only, so the unit stays upright.
    glm::vec3 target = aimItemStandby->Object().Position();
    target.y = Object().Position().y;
    Object().LookAt(target);
    isAtt = true;
    if (MainStandby->_animator != nullptr) MainStandby->_animator->SetTrigger("Att");
    StartCoroutine("IeAtt", IeAtt());
}

platform::Sequence CombatBase::IeAtt() {
    // AttackSpeed is in attacks per second: at 2 the blow comes 0.5 s after the attack begins.
    co_await platform::WaitSeconds{1.0f / GamTools::AttackSpeed};
    isAtt = false;
    HarmAim();
}

void CombatBase::Harm(bool ish) {
    if (!ish || !MainStandby->IsPlayer()) return;
    int& earned = VellSceneManager::Instance().coinEARN;
    // Added in 64 bits, so the sum can't overflow an int before CoinSum receives it.
    earned = GamTools::CoinSum(int64_t{earned} + EARN);
}

// With 10 HP left, a hit of 15 leaves -5: the bar shows empty, Die runs, and the hit still counts
// as true. Later hits are refused, so a unit dies and pays only once per battle.
bool CombatBase::UnderAtt(int atk, int Earn) {
    if (combatStateEnum == CombatState::Win || combatStateEnum == CombatState::Die) return false;
    if (HP <= 0) return false;
    HP -= atk;
    SetHPImage();
    if (MainStandby->_animator != nullptr) MainStandby->_animator->SetTrigger("Hit");
    if (HP <= 0) {
        combatStateEnum = CombatState::Die;
        Die();
    }
    if (MainStandby->IsPlayer()) return true;
    // Reached for computer units only; the amount shown is the attacker's EARN, handed in by
    // HarmAim.
    ObjectPool::GetEarnUI().Show(std::to_string(Earn), uiHP->Object().Position());
    return true;
}

// The attack sequence outlives End, so a blow may come after the target was cleared.
void CombatBase::HarmAim() {
    if (aimItemStandby == nullptr) return;
    // UnderAtt runs first, so after a killing blow the target's Die has already finished when Harm
    // credits the coins.
    Harm(aimItemStandby->combatBase->UnderAtt(ATK, EARN));
}

void CombatBase::Win() {
    SetAnimatorBool("Win", true);
    isShow = false;
    identificationScript->End();
}

void CombatBase::Die() {
    SetAnimatorBool("Die", true);
    if (MainStandby->_animator != nullptr) MainStandby->_animator->Play("Die");
    // The name must match the one Att gave StartCoroutine; otherwise a dead unit's pending blow
    // would still land.
    StopCoroutine("IeAtt");
    CancelInvoke();
    BarHolder().SetActive(false);
    isShow = false;
    identificationScript->End();
    // Told last, when the unit has already stopped stepping and hidden its bar and marker.
    VellSceneManager::Instance().RemDieItem(*MainStandby);
}

void CombatBase::Update() {
    if (isShow) StateManager();
}

void CombatBase::StateManager() {
    switch (combatStateEnum) {
        case CombatState::Move:
            // A dead target ends the step here; the idle state set by the check is handled on the
            // next one.
            if (!ExamineAimItemStandby()) return;
            Move();
            break;
        case CombatState::Att:
            if (!ExamineAimItemStandby()) return;
            Att();
            break;
        case CombatState::idle: Idle(); break;
        case CombatState::Win:
        case CombatState::Die: break;
    }
    HPlookCam();
}

void CombatBase::HPlookCam() {
    // The quaternion is the identity (w = 1). It is set again on each full step, and only when the
    // engine draws, since it affects nothing but the picture.
    if (platform::Engine::Current().Drawn()) BarHolder().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CombatBase::SetHPImage() {
    // Divides as floats, since integers would give 0 for any wound: 30 of 120 HP fills 0.25. The
    // clamp turns HP below zero into an empty bar.
    const float fill = static_cast<float>(HP) / static_cast<float>(objBaseData->HP);
    uiHP->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

platform::SceneObject& CombatBase::BarHolder() const { return *uiHP->Object().Parent(); }

void CombatBase::MissingPart(std::string_view part, std::string_view reason) const {
    throw platform::DataError(ObjectPool::ObjPath(itemEnum, objBaseData->Name), part, reason);
}

void CombatBase::SetAnimatorBool(std::string_view name, bool value) const {
    if (MainStandby->_animator != nullptr) MainStandby->_animator->SetBool(name, value);
}
