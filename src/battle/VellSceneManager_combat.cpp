#include "board/VellSceneManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <vector>

#include "audio/AudioManager.h"
#include "battle/CombatBase.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "platform/scene/SceneObject.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr float kEndShowDelay = 2.0f;

// Where each of `units` stands, in order. Nothing moves while targets are allotted, so each
// position is read once instead of once per unit that looks for its nearest enemy.
void Positions(const std::vector<ItemStandby*>& units, std::vector<glm::vec3>& out) {
    out.clear();
    for (const ItemStandby* unit : units) out.push_back(unit->Object().Position());
}

// The nearest of `enemies` (standing at `where`), which is not empty; ties go to the earlier entry.
ItemStandby& Nearest(glm::vec3 at, const std::vector<ItemStandby*>& enemies, const std::vector<glm::vec3>& where) {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const float distance = glm::distance(at, where[i]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return *enemies[best];
}

bool Erase(std::vector<ItemStandby*>& units, const ItemStandby& item) {
    const auto found = std::find(units.begin(), units.end(), &item);
    if (found == units.end()) return false;
    units.erase(found);
    return true;
}

// One side has no living unit: the other cheers, and the battle ends two seconds later.
void Decide(VellSceneManager& board) {
    const bool playerLives = !board.ComPlayer.empty();
    for (ItemStandby* survivor : playerLives ? board.ComPlayer : board.ComAI) survivor->combatBase->Win();
    if (playerLives) board.isWin = true;
    board.Invoke("EndShow", kEndShowDelay, [&board] { board.EndShow(); });
}

}  // namespace

void VellSceneManager::AiPlayerCombat() {
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        if (cell->itemEnum == ItemEnum::Null) continue;
        playerItemStandbys.push_back(cell->ItemStandby());
        cell->ItemStandby()->PlayCombat();
    }
    for (ItemStandby* unit : aiItemStandbys) unit->PlayCombat();
}

// A side with no unit at all is decided on the next frame, after the start sequence has
// reset isWin, as if its last unit had just died.
void VellSceneManager::CombatStart() {
    ComPlayer = playerItemStandbys;
    ComAI = aiItemStandbys;
    Dies.clear();
    isCombat = true;
    if (ComPlayer.empty() || ComAI.empty()) Invoke("Decide", 0.0f, [this] { Decide(*this); });
}

void VellSceneManager::Show() {
    AiPlayerCombat();
    CombatStart();
    isWin = false;
    coinEARN = 0;
}

void VellSceneManager::AllotAim() {
    // Kept between frames, so that a warm battle allots without allocating.
    static std::vector<glm::vec3> playerAt;
    static std::vector<glm::vec3> aiAt;
    Positions(ComPlayer, playerAt);
    Positions(ComAI, aiAt);
    if (!ComAI.empty()) {
        for (size_t i = 0; i < ComPlayer.size(); ++i) {
            CombatBase& unit = *ComPlayer[i]->combatBase;
            if (unit.combatStateEnum == CombatState::idle || unit.combatStateEnum == CombatState::Move)
                unit.SetAttAim(Nearest(playerAt[i], ComAI, aiAt));
        }
    }
    if (!ComPlayer.empty()) {
        for (size_t i = 0; i < ComAI.size(); ++i) {
            CombatBase& unit = *ComAI[i]->combatBase;
            if (unit.combatStateEnum == CombatState::idle) unit.SetAttAim(Nearest(aiAt[i], ComPlayer, playerAt));
        }
    }
}

void VellSceneManager::RemDieItem(ItemStandby& item) {
    if (ComPlayer.empty() || ComAI.empty()) return;
    if (!Erase(ComPlayer, item)) Erase(ComAI, item);
    if (!ComPlayer.empty() && !ComAI.empty()) return;
    Decide(*this);
}

void VellSceneManager::EndShow() {
    GlobalCanvas::Instance().CloceUI("ComUI");
    {
        // What the wheel owes is saved in the same commit as the level raise, so a quit or a kill
        // on the wheel cannot keep the new level and lose the payout of the level just played.
        const platform::KeyValueStore::Batch battleEnd(GamTools::Store());
        GamTools::SetTurntableOwedCoin(GamTools::BattlePayout(isWin, coinEARN));
        if (isWin) GamTools::SetLevel(GamTools::Level() + 1);
    }
    AudioManager::Instance().Play(isWin ? "胜利" : "失败");
    ComEnd();
}

void VellSceneManager::ComEnd() {
    isCombat = false;
    for (ItemStandby* unit : playerItemStandbys) unit->combatBase->End();
    for (ItemStandby* unit : aiItemStandbys) unit->combatBase->End();
}
