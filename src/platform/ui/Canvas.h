#pragma once
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// The root of a user-interface tree. A screen canvas is drawn over the world in the 720 x 1280
// canvas; a world canvas lies in the scene, its pictures drawn flat in their objects' planes.
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    enum class Mode { Screen, World };
    Mode renderMode = Mode::Screen;
    int sortingOrder = 0;
    // Reads "renderMode" ("Screen", "World") and "sortingOrder".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    ~Canvas() override;
    // Every live canvas, in the order made.
    static const std::vector<Canvas*>& All();
};

}  // namespace platform
