#include "board/ItemStandby.h"

#include "audio/AudioManager.h"
#include "battle/CombatBase.h"
#include "battle/DinosaurCombat.h"
#include "battle/PersonCombat.h"
#include "board/CollStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/data/JsonReader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace {

// A held unit stands this much larger.
constexpr float kSnatchScale = 1.2f;
// A dead unit waits out of sight, 2^31 units up, before it rests in its pool.
constexpr float kParkedHeight = 2147483648.0f;
constexpr float kDeadRecycleDelay = 5.0f;

// Blue ring and orange diamond: told apart by shape too, by players who do not see the colours.
constexpr const char* kPlayerMark = "Board/team_player";
constexpr const char* kComputerMark = "Board/team_computer";
// The badge of each level alone, where the unit's picture shows it: top left, or top right on
// the computer's mirrored pictures. Named by the number it shows.
constexpr const char* kPlayerBadges = "Board/Badge/";
constexpr const char* kComputerBadges = "Board/Badge/Left/";

// The kind is the catalogue list the record came from, so the record is of that kind.
CombatBase& AddCombatant(ItemStandby& standby, ItemEnum kind, ObjBaseData& record) {
    if (kind == ItemEnum::Person) {
        PersonCombat& soldier = standby.Object().AddComponent<PersonCombat>();
        soldier.Init(standby, static_cast<Person&>(record));
        return soldier;
    }
    DinosaurCombat& dinosaur = standby.Object().AddComponent<DinosaurCombat>();
    dinosaur.Init(standby, static_cast<Dinosaur&>(record));
    return dinosaur;
}

}  // namespace

void ItemStandby::Init(ItemEnum _enum, ObjBaseData& Data) {
    itemEnum = _enum;
    baseData = &Data;
    outlineSkin = &RequiredChild("Outline");
    outlineSkin->SetActive(false);
    platform::SceneObject& pressArea = RequiredChild("collStandby");
    collStandby = &pressArea.AddComponent<CollStandby>();
    collStandby->Init(*this);
    pressArea.SetActive(false);
    combatBase = &AddCombatant(*this, _enum, Data);
    _animator = Object().GetComponent<platform::Animator>();
    teamMark = PictureOf("Team");
    body = PictureOf("Body");
}

platform::SpriteRenderer* ItemStandby::PictureOf(const char* child) const {
    platform::SceneObject* part = Object().Find(child);
    return part != nullptr ? part->GetComponent<platform::SpriteRenderer>() : nullptr;
}

platform::SceneObject& ItemStandby::RequiredChild(const char* name) const {
    platform::SceneObject* child = Object().Find(name);
    if (child == nullptr) {
        throw platform::DataError(ObjectPool::ObjPath(itemEnum, baseData->Name), name, "the unit needs this child");
    }
    return *child;
}

// A unit out of the pool may have been the player's: the press area follows the side now.
void ItemStandby::Show() {
    Object().SetActive(true);
    collStandby->Object().SetActive(isPlayer);
    ShowSideMarks();
}

void ItemStandby::ShowSideMarks() {
    if (teamMark != nullptr) teamMark->sprite = isPlayer ? kPlayerMark : kComputerMark;
    if (body != nullptr)
        body->raisedSprite = (isPlayer ? kPlayerBadges : kComputerBadges) + std::to_string(baseData->Level + 1);
}

void ItemStandby::End() { collStandby->Object().SetActive(false); }

void ItemStandby::PlayCombat() {
    End();
    combatBase->Show();
}

void ItemStandby::Recycle() {
    itemData = nullptr;
    if (combatBase->combatStateEnum != CombatState::Die) {
        WaitRecycle();
        return;
    }
    Object().SetPosition(glm::vec3(0.0f, kParkedHeight, 0.0f));
    Invoke("WaitRecycle", kDeadRecycleDelay, [this] { WaitRecycle(); });
}

void ItemStandby::WaitRecycle() {
    Object().SetActive(false);
    ObjectPool::RecycleObj(*this);
}

void ItemStandby::RestNow() {
    if (!Object().ActiveSelf()) return;
    CancelInvoke("WaitRecycle");
    WaitRecycle();
}

void ItemStandby::SnatchUp() {
    outlineSkin->SetActive(true);
    if (_animator != nullptr) _animator->SetBool("Lift", true);
    VellSceneManager::Instance().SnatchUp(Object());
    oldPos = Object().Position();
    scaleBeforeSnatch = Object().LocalScale();
    Object().SetLocalScale(scaleBeforeSnatch * kSnatchScale);
}

// A drop changes two cells, or a cell and the coins: saved together, a kill in between cannot
// lose or copy a unit or its price.
void ItemStandby::LayDown() {
    const platform::KeyValueStore::Batch drop(GamTools::Store());
    outlineSkin->SetActive(false);
    if (_animator != nullptr) _animator->SetBool("Lift", false);
    Object().SetLocalScale(scaleBeforeSnatch);
    VellSceneManager& board = VellSceneManager::Instance();
    switch (board.LayDown()) {
        case ItemOrder::Coalesce:
            itemData->SetData(nullptr);
            Recycle();
            break;
        case ItemOrder::Move: {
            itemData->SetData(nullptr);
            SceneNowItemData& target = *board.GetMinDisToggle(Object());
            target.SetData(this);
            Object().SetPosition(target._Toggle->Object().Position());
            break;
        }
        case ItemOrder::Brck: Object().SetPosition(oldPos); break;
        case ItemOrder::Sell: Sell(); break;
    }
}

// Inside the drop's commit: the save never holds the cell emptied without the coins, nor the
// coins without the cell emptied.
void ItemStandby::Sell() {
    const int32_t refund = GamTools::SellCoin(itemEnum, baseData->Level);
    itemData->SetData(nullptr);
    GamTools::SetCoinValue(GamTools::CoinSum(int64_t{GamTools::Coin()} + refund));
    AudioManager::Instance().Play("出售");
    Recycle();
}
