#include "board/CollStandby.h"

#include "board/ItemStandby.h"
#include "board/VellSceneManager.h"

void CollStandby::Init(ItemStandby& standby) { itemStandby = &standby; }

void CollStandby::OnPointerPress() {
    if (!VellSceneManager::Instance().isRay) itemStandby->SnatchUp();
}

// A press that the lock swallowed started no drag, so its release has nothing to put down.
void CollStandby::OnPointerRelease() {
    const VellSceneManager& board = VellSceneManager::Instance();
    if (!board.isRay && board.snatchUpTam == &itemStandby->Object()) itemStandby->LayDown();
}
