/*
 * Maps the unit catalogue from JSON, then checks that neither list is empty and no name repeats.
 */
#include "core/PDItemData.h"

#include <map>
#include <string_view>

namespace {

using NameOwners = std::map<std::string_view, std::string>;

template <typename Unit>
void RequireUniqueNames(const std::vector<Unit>& units, const platform::FieldPath& listPath, NameOwners& owners) {
    if (units.empty()) {
        listPath.Fail("must hold at least one unit");
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const platform::FieldPath unitPath = listPath.Index(i);
        // The key is a view of the unit's own Name, so the lists must stay unchanged while
        // `owners` is in use.
        const auto [owner, added] = owners.emplace(units[i].Name, unitPath.Text());
        if (!added) {
            unitPath.Key("Name").Fail("'" + units[i].Name + "' is already the name of " + owner->second);
        }
    }
}

}  // namespace

PDItemData PDItemData::FromJson(const platform::Json& root, const platform::FieldPath& path) {
    platform::RequireObject(root, path);
    PDItemData data;
    platform::ReadField(root, "name", data.name, path);
    platform::ReadField(root, "Person", data.Person, path);
    platform::ReadField(root, "Dinosaur", data.Dinosaur, path);
    // Both calls share this map, so a dinosaur bearing a soldier's name is caught and the message
    // gives the soldier's path.
    NameOwners owners;
    RequireUniqueNames(data.Person, path.Key("Person"), owners);
    RequireUniqueNames(data.Dinosaur, path.Key("Dinosaur"), owners);
    return data;
}
