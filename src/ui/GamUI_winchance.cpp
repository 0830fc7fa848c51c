/*
 * Shows or hides the win-chance label and formats its percent.
 */
#include "core/VellGameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "ui/GamUI.h"

void GamUI::ShowWinChance(std::optional<int> percent) {
    // Looked up on the first call, so a template without it throws here, not in Init.
    if (winChanceText == nullptr) winChanceText = &RequiredOn<platform::Text>("WinChance");
    winChanceText->Object().SetActive(percent.has_value());
    if (percent) winChanceText->text = VellGameManager::Instance().Strings.Format("main.win_chance", *percent);
}
