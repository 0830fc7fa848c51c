#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/ItemEnum.h"

namespace platform {
class Toggle;
}  // namespace platform

class ItemStandby;

// One board cell: its index, the unit standing on it and the toggle that marks its place.
// Player cells are the saved army: every change of one is written to the store at once.
class SceneNowItemData {
public:
    int32_t Index = 0;
    ItemEnum itemEnum = ItemEnum::Null;
    std::optional<std::string> Name;
    platform::Toggle* _Toggle = nullptr;
    // Runs every time a unit is put on the cell (the tutorial waits on it).
    std::function<void()> setValveEvemt;

    SceneNowItemData(int32_t idx, ItemEnum kind, std::optional<std::string> name, bool isplayer);

    // Binds the cell to its marker and listens to it.
    void Init(platform::Toggle& toggle);
    // Puts `Standby` on the cell, or empties it for none; a player cell is saved and the buy
    // buttons are refreshed.
    void SetData(::ItemStandby* Standby);
    // Holds `kind` and `name` with no unit object on it yet, as a cell made with them does; it
    // keeps its marker. Nothing is saved: this is what the store already holds.
    void Reload(ItemEnum kind, std::optional<std::string> name);
    // Switches the marker off and shows its highlight again.
    void RecoverToggle();
    // The marker lit up: its highlight stays only on an empty cell or under the held unit.
    void OnToggle(bool ison);

    // The unit on the cell, or none.
    ::ItemStandby* ItemStandby() const { return itemStandby; }
    bool IsPlayer() const { return isPlayer; }

private:
    void SetHighlightShown(bool shown);

    bool isPlayer = false;
    ::ItemStandby* itemStandby = nullptr;
};
