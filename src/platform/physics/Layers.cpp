/*
 * Compares a name, case included, against a short constant table, so "default" matches nothing and
 * ends in the warning and the Default layer.
 */
#include <array>
#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/physics/Layers.h"

namespace platform::Layers {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 2> kNamedLayers{{
    {"Default", Default},
    {"IgnoreRaycast", IgnoreRaycast},
}};

}  // namespace

int FromName(std::string_view name) {
    for (const auto& [known, layer] : kNamedLayers) {
        if (name == known) return layer;
    }
    Log::Warning("Layers: unknown layer name \"{}\"; using Default", name);
    return Default;
}

}  // namespace platform::Layers
