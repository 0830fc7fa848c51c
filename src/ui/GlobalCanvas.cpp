/*
 * Creates the game's screens on demand, keeps them by name and opens or closes them, and converts
 * points between canvas, world and interface coordinates. Init must run before any screen is
 * requested, because new screens are attached to the layer containers under MainCanvas. A request
 * goes through FindUI to FindScreen, which returns the registered screen or has CreateScreen
 * build, initialise and register it. A screen is therefore built once and reused, keeping its
 * state between openings. CheckScreenTemplates needs no canvas and can report a bad template
 * before a player reaches it.
 */
#include "ui/GlobalCanvas.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace {

constexpr std::string_view kRootTemplate = "Prefabs/UI/GlobalCanvasGroup";
constexpr std::string_view kScreenFolder = "Prefabs/UI/";
constexpr size_t kLayerCount = 4;
// Every screen the game opens. A screen opened only after the first battle would otherwise be
// found missing there, with the player stuck.
constexpr std::string_view kScreens[] = {"BootUI",     "GamUI",     "GuideUI",  "ComUI",        "TurntableUI",
                                         "ItemShowUI", "InstallUI", "UnlockUI", "SaveNoticeUI", "SellUI"};
// Canvas pixels (y down, from the top-left) to MainCanvas's rectangle (y up, from its centre).
constexpr glm::vec2 kCanvasCentre{platform::Renderer::kCanvasWidth / 2, platform::Renderer::kCanvasHeight / 2};

// Moves the origin to the centre and flips y. On a canvas of 100 by 200 the centre is (50, 100),
// so the point (10, 20) becomes (-40, 80, 0).
glm::vec3 CanvasPointToLocal(glm::vec2 canvasPoint) {
    return {canvasPoint.x - kCanvasCentre.x, kCanvasCentre.y - canvasPoint.y, 0.0f};
}

platform::SceneObject& RequiredChild(platform::SceneObject& parent, std::string_view path) {
    if (platform::SceneObject* child = parent.Find(path)) return *child;
    throw platform::DataError(kRootTemplate, path, "no such object");
}

template <typename T>
T& RequiredOn(platform::SceneObject& object, std::string_view path) {
    if (T* found = object.GetComponent<T>()) return *found;
    throw platform::DataError(kRootTemplate, std::string(path) + ".components", std::string("no ") + T::kTypeName);
}

// Whether a component of a checked template is a screen.
bool IsScreen(const nlohmann::json& component) {
    // The template gives only a type name, so a temporary component is made to test its class; it
    // is never attached to an object.
    const auto made = platform::ComponentRegistry::Create(component.at("type").get<std::string>());
    return dynamic_cast<const UIBase*>(made.get()) != nullptr;
}

}  // namespace

void GlobalCanvas::Init() {
    platform::SceneObject* root = platform::Templates::Instantiate(kRootTemplate, platform::Engine::Current().Root());
    if (root == nullptr) throw platform::DataError(kRootTemplate, "(file)", "not found under the assets folder");
    root->SetName("GlobalCanvasGroup");
    MainCanvas = &RequiredChild(*root, "GlobalCanvas");
    // GetUILayer uses the layer's enum value as a child index, so the containers must be there
    // before the first screen is made.
    if (MainCanvas->ChildCount() < kLayerCount) {
        throw platform::DataError(kRootTemplate, "GlobalCanvas.children",
                                  "expected a container for each of the four layers");
    }
    MaskCanvasGroup = &RequiredOn<platform::CanvasGroup>(RequiredChild(*MainCanvas, "UIMask"), "GlobalCanvas/UIMask");
    canvasGroup = &RequiredOn<platform::CanvasGroup>(*MainCanvas, "GlobalCanvas");
    UICamera = &RequiredOn<platform::Camera>(RequiredChild(*root, "UICamera"), "UICamera");
}

void GlobalCanvas::CheckScreenTemplates() {
    for (const std::string_view uiName : kScreens) {
        const std::string path = ScreenTemplatePath(uiName);
        const nlohmann::json* tree = platform::Templates::Load(path);
        if (tree == nullptr) throw platform::DataError(path, "(file)", "not found under the assets folder");
        // A template without a component list gets an empty one, for which none_of is true, so it
        // fails with the same error as a list that has no screen in it.
        const nlohmann::json components = tree->value("components", nlohmann::json::array());
        if (std::none_of(components.begin(), components.end(), IsScreen)) {
            throw platform::DataError(path, "(root).components", "no screen component");
        }
    }
}

// Pointer input is off while the screen is created and opened. If it has no template, nothing
// opens and input still comes back on. ChangeUIData runs before Open at every opening, not just
// the first.
void GlobalCanvas::OpenUI(std::string_view uiName, UILayer uILayer) {
    SetCanvasGroupRaycasts(false);
    if (UIBase* screen = FindUI<UIBase>(uiName, uILayer)) {
        screen->ChangeUIData();
        screen->Object().SetAsLastSibling();
        screen->Open();
    }
    SetCanvasGroupRaycasts(true);
}

void GlobalCanvas::CloceUI(std::string_view uiName) {
    SetCanvasGroupRaycasts(false);
    if (UIBase* screen = FindUI<UIBase>(uiName, UILayer::Middle)) screen->Close();
    SetCanvasGroupRaycasts(true);
}

platform::SceneObject* GlobalCanvas::GetUILayer(UILayer uILayer) {
    return MainCanvas->Child(static_cast<size_t>(uILayer));
}

void GlobalCanvas::SetCanvasGroupRaycasts(bool ison) { canvasGroup->blocksRaycasts = ison; }

// Despite its name, screenPoint is in canvas pixels. The fourth component of 1 makes the matrix
// apply MainCanvas's position as well as its rotation and scale.
void GlobalCanvas::UIToScreen(glm::vec2 screenPoint, glm::vec3& out) const {
    out = glm::vec3(MainCanvas->LocalToWorld() * glm::vec4(CanvasPointToLocal(screenPoint), 1.0f));
}

glm::vec3 GlobalCanvas::CalWorldPositionToLocalRect(glm::vec3 world) const {
    const platform::Camera* camera = platform::Camera::Main();
    // Without a main camera the result is the centre of the canvas, so a caller cannot tell this
    // case from a real hit there.
    if (camera == nullptr) {
        platform::Log::Warning("GlobalCanvas: no main camera to place a world position on the interface");
        return glm::vec3(0.0f);
    }
    return CanvasPointToLocal(glm::vec2(camera->WorldToScreenPoint(world)));
}

// Only looks in the map, so asking never creates a screen. A screen that gave up its input but
// stays visible, such as GamUI behind the settings, still counts as open.
bool GlobalCanvas::IsOpen(std::string_view uiName) const {
    const auto it = UIGameObjects.find(uiName);
    return it != UIGameObjects.end() && it->second->Object().ActiveInHierarchy();
}

std::vector<std::string> GlobalCanvas::OpenScreens() const {
    std::vector<std::string> open;
    for (const auto& [name, screen] : UIGameObjects) {
        if (screen->Object().ActiveInHierarchy()) open.push_back(name);
    }
    return open;
}

std::string GlobalCanvas::ScreenTemplatePath(std::string_view uiName) {
    return std::string(kScreenFolder) + std::string(uiName);
}

// The layer matters only when the screen is created; for a registered one it is ignored, and the
// screen stays on the layer of its first request.
UIBase* GlobalCanvas::FindScreen(std::string_view uiName, UILayer uILayer) {
    if (const auto it = UIGameObjects.find(uiName); it != UIGameObjects.end()) return it->second;
    return CreateScreen(uiName, uILayer);
}

UIBase* GlobalCanvas::CreateScreen(std::string_view uiName, UILayer uILayer) {
    const std::string path = ScreenTemplatePath(uiName);
    platform::SceneObject* made = platform::Templates::Instantiate(path, *GetUILayer(uILayer));
    if (made == nullptr) {
        platform::Log::Error("未找到该UI界面：{}", uiName);
        return nullptr;
    }
    // Hidden before Init, so that the screen appears only when its own Open activates it.
    made->SetActive(false);
    made->SetName(std::string(uiName));
    UIBase* screen = made->GetComponent<UIBase>();
    if (screen == nullptr) throw platform::DataError(path, "(root).components", "no screen component");
    screen->Init();
    // Registered after Init, so a screen whose Init throws never enters the map. Until then a
    // lookup by this name would build a second copy, so Init must not request its own screen.
    UIGameObjects.emplace(std::string(uiName), screen);
    return screen;
}
