#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "platform/scene/Component.h"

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

    // Once, when the pool makes the label; throws DataError when its first child has no Text.
    void Init();
    // Shows "$ " + vv rising from the world position `pos`, then gives the label back.
    void Show(const std::string& vv, glm::vec3 pos);
    // Hidden and back in the pool.
    void Recycle();
};
