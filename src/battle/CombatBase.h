#pragma once
#include <string_view>

#include "battle/CombatState.h"
#include "core/ItemEnum.h"
#include "core/ObjBaseData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"

class IdentificationScript;
class ItemStandby;

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

// The combatant on every unit object: battle values, the hit-point bar, the current target
// and the state machine stepped once per frame while the unit takes part in a battle.
// Soldiers and dinosaurs derive from it.
class CombatBase : public platform::Component {
public:
    // The unit's catalogue record, shared; set by the kind's own Init before the base Init.
    ObjBaseData* objBaseData = nullptr;
    ItemEnum itemEnum = ItemEnum::Null;
    int HP = 0;
    int ATK = 0;
    int exp = 0;
    int EARN = 0;
    ItemStandby* MainStandby = nullptr;
    CombatState combatStateEnum = CombatState::idle;
    IdentificationScript* identificationScript = nullptr;
    bool isShow = false;
    bool isIdle = false;
    ItemStandby* aimItemStandby = nullptr;
    bool isAtt = false;
    // The bar's fill; its parent is the bar holder, shown and hidden as a whole.
    platform::Image* uiHP = nullptr;

    // The side marker's object: where projectiles aim.
    platform::SceneObject& ThisPos() const;

    // Binds to the unit object, copies the battle values, finds marker and bar; state idle.
    virtual void Init(ItemStandby& standby);
    // Enters the battle with full hit points.
    virtual void Show();
    // Resets and hands the unit object back for recycling.
    virtual void End();
    // Whether the target still lives; a dead one drops the unit back to idle.
    virtual bool ExamineAimItemStandby();
    virtual void Idle();
    // A new target; state Move.
    virtual void SetAttAim(ItemStandby& standby);
    virtual void Move();
    // Starts an attack unless one is under way.
    virtual void Att();
    // One attack: waits one attack interval, then the blow.
    virtual platform::Sequence IeAtt();
    // Earnings for a counted hit by a player unit.
    virtual void Harm(bool ish);
    // Takes a hit; true when it counted.
    virtual bool UnderAtt(int atk, int Earn);
    virtual void HarmAim();
    // Stops stepping and cheers.
    virtual void Win();
    // Stops, falls and tells the battle.
    virtual void Die();

    bool StepsEveryFrame() const override { return true; }
    void Update() override;
    void StateManager();
    void HPlookCam();
    void SetHPImage();

private:
    // The object that shows and hides the bar as a whole.
    platform::SceneObject& BarHolder() const;
    // The unit's template, for errors about a part it lacks.
    [[noreturn]] void MissingPart(std::string_view part, std::string_view reason) const;
    // A unit whose template has no animation controller fights unanimated.
    void SetAnimatorBool(std::string_view name, bool value) const;
};
