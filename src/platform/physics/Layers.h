#pragma once
#include <string_view>

namespace platform {

// Layers by number, as the templates use them; the game numbers and names its own.
namespace Layers {
constexpr int Default = 0;
constexpr int Mask(int layer) { return 1 << layer; }
// Press areas live here: the pointer finds them, rays that name no layer pass through them.
constexpr int IgnoreRaycast = 2;
// What a ray hits when no layer is named: every layer but IgnoreRaycast.
constexpr int DefaultRaycastLayers = ~Mask(IgnoreRaycast);
constexpr int AllLayers = ~0;
// The layer of that name ("Default", "IgnoreRaycast"); an unknown name logs and gives Default.
int FromName(std::string_view name);
}  // namespace Layers

}  // namespace platform
