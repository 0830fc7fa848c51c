#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingleMono.h"
#include "ui/UIBase.h"
#include "ui/UILayer.h"

namespace platform {
class Camera;
class CanvasGroup;
class SceneObject;
}  // namespace platform

// The screen registry: builds the layered interface canvas, creates each screen from its
// template on first request and then only opens and closes it.
class GlobalCanvas : public VellEngine::SingleMono<GlobalCanvas> {
public:
    // Screens by name; they live in the scene, the map owns none.
    std::map<std::string, UIBase*, std::less<>> UIGameObjects;
    // Children 0..3 hold the screens of the four layers.
    platform::SceneObject* MainCanvas = nullptr;
    platform::CanvasGroup* MaskCanvasGroup = nullptr;
    // Only for conversions: the interface is drawn in canvas space.
    platform::Camera* UICamera = nullptr;

    // Builds the interface root "GlobalCanvasGroup" under the scene root. Throws DataError
    // when its template is missing or lacks what the registry needs.
    void Init();
    // Checks that the template of every screen the game opens exists, reads and roots a
    // screen; throws DataError naming the first that does not. The screens are still made
    // on first request.
    static void CheckScreenTemplates();
    // The screen registered as `uiName` if it is a T, creating it hidden on `uILayer` first
    // when there is none; none, logged, when there is no template for it.
    template <typename T>
    T* FindUI(std::string_view uiName, UILayer uILayer) {
        return dynamic_cast<T*>(FindScreen(uiName, uILayer));
    }
    // Creates the screen if needed and opens it in front of the other screens of its layer.
    void OpenUI(std::string_view uiName, UILayer uILayer);
    // Closes the screen, creating it first (on Middle) if it was never asked for.
    void CloceUI(std::string_view uiName);
    platform::SceneObject* GetUILayer(UILayer uILayer);
    // Whether the whole interface takes pointer input.
    void SetCanvasGroupRaycasts(bool ison);
    // The point of MainCanvas's plane under a canvas point, in the scene's coordinates.
    void UIToScreen(glm::vec2 screenPoint, glm::vec3& out) const;
    // Where a world position shows through the main camera, as a point of MainCanvas's
    // rectangle: from its centre, y up, z 0.
    glm::vec3 CalWorldPositionToLocalRect(glm::vec3 world) const;
    // Registered and shown.
    bool IsOpen(std::string_view uiName) const;
    // The names of the shown screens, in name order.
    std::vector<std::string> OpenScreens() const;

    // The resource path of a screen's template.
    static std::string ScreenTemplatePath(std::string_view uiName);

private:
    UIBase* FindScreen(std::string_view uiName, UILayer uILayer);
    UIBase* CreateScreen(std::string_view uiName, UILayer uILayer);

    platform::CanvasGroup* canvasGroup = nullptr;
};
