#pragma once
#include <string>
#include <vector>

#include "core/Dinosaur.h"
#include "core/Person.h"
#include "platform/data/JsonReader.h"

// The unit catalogue: soldiers and dinosaurs, each list lowest level first. Names are
// unique across both lists.
class PDItemData {
public:
    std::string name;
    std::vector<::Person> Person;
    std::vector<::Dinosaur> Dinosaur;

    // Maps the catalogue and rejects empty lists and repeated names.
    static PDItemData FromJson(const platform::Json& root, const platform::FieldPath& path);
};
