#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "platform/scene/Component.h"

class StringTable;

namespace platform {
class Text;
}  // namespace platform

// A floating earnings label: shown above a hit computer unit, it rises for a second facing
// the camera and then rests in its pool.
class EarnUI : public platform::Component {
public:
    static constexpr const char* kTypeName = "EarnUI";
    static constexpr const char* kTemplatePath = "Prefabs/UI/EarnUI";

    // The label's text, on the object's first child.
    platform::Text* EARNText = nullptr;
    // The text's words with a place for the amount ("$ {0}"), as the string table gives them
    // for the text's key.
    std::string words;

    // Once, when the pool makes the label, with the table that holds its words; throws
    // DataError when its first child has no Text naming a key of the table.
    void Init(const StringTable& strings);
    // Shows vv in the label's words ("$ 12") rising from the world position `pos`, then gives
    // the label back.
    void Show(const std::string& vv, glm::vec3 pos);
    // Hidden and back in the pool.
    void Recycle();
    // Stops the rise and goes back to the pool at once: a battle given up.
    void Withdraw();
};
