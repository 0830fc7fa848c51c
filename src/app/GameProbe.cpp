/*
 * Answers questions about the running game by reading its live objects: the screens held by
 * GlobalCanvas, the board cells in GamTools, the battle state in VellSceneManager and the words of
 * the house ads. WidgetCentre and LabelText resolve "SCREEN/PATH" through ShownWidget, which fills
 * `why` when it finds nothing to show. Cell queries take an index and answer one outside the board
 * as they do a missing cell. Points come back in canvas coordinates, so a caller can press where
 * they say. Nothing is cached: an answer holds for the moment of the call.
 */
#include "app/GameProbe.h"

#include <map>

#include "board/CollStandby.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/services/HouseAdService.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"
#include "ui/TurntableUI.h"
#include "ui/UIBase.h"

namespace {

using CellList = std::vector<std::unique_ptr<SceneNowItemData>>;

// Null both for an index outside the list and for an empty slot, so callers need one check: with
// 12 cells, -1 and 12 both give null.
const SceneNowItemData* CellOf(const CellList& cells, int index) {
    return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)].get() : nullptr;
}

// The press relay of the unit on player cell `index`, if a unit stands there.
const CollStandby* RelayOf(int index) {
    const SceneNowItemData* cell = CellOf(GamTools::sceneNowItemDatas, index);
    if (cell == nullptr || cell->ItemStandby() == nullptr) return nullptr;
    return cell->ItemStandby()->collStandby;
}

// A missing cell and an empty one both read "Null"; a unit without a name keeps the colon, as in
// "Kind:".
std::string Describe(const SceneNowItemData* cell) {
    if (cell == nullptr || cell->itemEnum == ItemEnum::Null) return "Null";
    return std::string(ItemEnumName(cell->itemEnum)) + ":" + cell->Name.value_or("");
}

// Where a world point appears on the canvas, if it is in front of the main camera.
std::optional<glm::vec2> OnScreen(glm::vec3 world) {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A point behind the camera can still project to an x and y inside the picture, so the depth
    // has to decide.
    if (screen.z <= 0.0f) return std::nullopt;
    return glm::vec2(screen.x, screen.y);
}

// Whether a scroll view above the widget hides all of it: scrolled out of its view.
bool ScrolledOutOfView(const platform::SceneObject& widget) {
    const auto* rect = widget.GetComponent<platform::RectTransform>();
    // Without a rectangle there is nothing to compare, so the widget counts as in view here;
    // WidgetCentre turns it down later with its own reason.
    if (rect == nullptr) return false;
    const platform::FRect own = rect->CanvasRect();
    for (const platform::SceneObject* above = widget.Parent(); above != nullptr; above = above->Parent()) {
        const auto* scroll = above->GetComponent<platform::ScrollRect>();
        const auto* viewRect = above->GetComponent<platform::RectTransform>();
        if (scroll == nullptr || !scroll->Enabled() || viewRect == nullptr) continue;
        const platform::FRect view = viewRect->CanvasRect();
        // Touching edges count as hidden: for a view at x 0 with w 100, a widget at x 100 is out,
        // while one at x 99 still overlaps by 1. The loop goes on past a view that shows the
        // widget, since an outer scroll view may have moved the inner one out of sight.
        if (own.x >= view.x + view.w || own.x + own.w <= view.x || own.y >= view.y + view.h ||
            own.y + own.h <= view.y) {
            return true;
        }
    }
    return false;
}

// The widget "SCREEN/PATH" (or the screen's root for "SCREEN") if it exists and shows.
const platform::SceneObject* ShownWidget(std::string_view screenAndPath, std::string& why) {
    const size_t slash = screenAndPath.find('/');
    // Without a slash, find returns npos and substr(0, npos) takes the whole string as the
    // screen's name.
    const std::string_view screen = screenAndPath.substr(0, slash);
    const auto& screens = GlobalCanvas::Instance().UIGameObjects;
    const auto it = screens.find(screen);
    if (it == screens.end()) {
        why = "no screen " + std::string(screen) + " has been made";
        return nullptr;
    }
    platform::SceneObject& root = it->second->Object();
    const platform::SceneObject* widget =
        slash == std::string_view::npos ? &root : root.Find(screenAndPath.substr(slash + 1));
    if (widget == nullptr) {
        why = "no widget at that path";
        return nullptr;
    }
    if (!widget->ActiveInHierarchy()) {
        why = "the widget is hidden";
        return nullptr;
    }
    if (ScrolledOutOfView(*widget)) {
        why = "the widget is scrolled out of its view";
        return nullptr;
    }
    return widget;
}

// A label is drawn into its rectangle, so one without a rectangle shows nothing.
bool IsDrawn(const platform::Text& label) {
    // The label's own opacity is multiplied by the alpha of its canvas groups, so a label at
    // opacity 1 in a group faded to 0 is not drawn. A text of only spaces, tabs and line breaks
    // counts as blank.
    return label.Enabled() && label.Object().GetComponent<platform::RectTransform>() != nullptr &&
           label.text.find_first_not_of(" \t\r\n") != std::string::npos &&
           label.opacity * platform::CanvasGroup::AlphaOf(label.Object()) > 0.0f;
}

using ScreenNames = std::map<const platform::SceneObject*, std::string>;

// The labels drawn in the active tree under `object`, named from the nearest screen's root.
void CollectLabels(const platform::SceneObject& object, const std::string& where, const ScreenNames& screens,
                   std::vector<GameProbe::ShownLabel>& found) {
    // Stopping here leaves out the whole subtree, which is why ActiveSelf is enough for everything
    // below the starting object.
    if (!object.ActiveSelf()) return;
    if (const auto* label = object.GetComponent<platform::Text>(); label != nullptr && IsDrawn(*label)) {
        found.push_back({where, label->text});
    }
    for (const auto& child : object.Children()) {
        // At a screen's root the path starts again from the screen's name, so labels below it read
        // "SCREEN/PATH", the form LabelText takes. Elsewhere the names are joined from the
        // starting object, whose own name is left out when `where` is empty.
        const auto screen = screens.find(child.get());
        const std::string path = where.empty() ? child->Name() : where + "/" + child->Name();
        CollectLabels(*child, screen != screens.end() ? screen->second : path, screens, found);
    }
}

// The house ads are drawn by their service over the scene, as the screen "HouseAd".
constexpr std::string_view kHouseAd = "HouseAd";

void CollectHouseAdWords(std::vector<GameProbe::ShownLabel>& found) {
    // Only a HouseAdService can tell its words; with another kind of mediation as the current one,
    // no ad labels are added.
    const auto* ads = dynamic_cast<const platform::HouseAdService*>(&platform::AdMediation::Current());
    if (ads == nullptr) return;
    for (std::string& words : ads->ShownWords()) found.push_back({std::string(kHouseAd), std::move(words)});
}

// The reward wheel's screen while it is open.
const TurntableUI* OpenWheel() {
    // Being in UIGameObjects tells that a screen was made, not that it is open, so IsOpen is asked
    // first.
    if (!GlobalCanvas::Instance().IsOpen("TurntableUI")) return nullptr;
    const auto& screens = GlobalCanvas::Instance().UIGameObjects;
    const auto it = screens.find("TurntableUI");
    return it == screens.end() ? nullptr : dynamic_cast<const TurntableUI*>(it->second);
}

}  // namespace

namespace GameProbe {

std::optional<glm::vec2> WidgetCentre(std::string_view screenAndPath, std::string& why) {
    const platform::SceneObject* widget = ShownWidget(screenAndPath, why);
    if (widget == nullptr) return std::nullopt;
    const auto* rect = widget->GetComponent<platform::RectTransform>();
    if (rect == nullptr) {
        why = "the widget has no rectangle";
        return std::nullopt;
    }
    const platform::FRect r = rect->CanvasRect();
    // Half the size is added to the corner: x 100 with w 50 gives 125.
    return glm::vec2(r.x + r.w / 2, r.y + r.h / 2);
}

std::optional<std::string> LabelText(std::string_view screenAndPath, std::string& why) {
    const platform::SceneObject* widget = ShownWidget(screenAndPath, why);
    if (widget == nullptr) return std::nullopt;
    const auto* label = widget->GetComponent<platform::Text>();
    if (label == nullptr) {
        why = "the widget is not a label";
        return std::nullopt;
    }
    if (label->opacity <= 0.0f) {
        why = "the label is faded out";
        return std::nullopt;
    }
    // A blank text comes back as it is, while ShownLabels leaves blank labels out.
    return label->text;
}

std::optional<std::vector<ShownLabel>> ShownLabels(std::string_view screen, std::string& why) {
    ScreenNames screens;
    // Keyed by root object, so that CollectLabels can tell from a child's address that it is
    // entering a screen.
    for (const auto& [name, ui] : GlobalCanvas::Instance().UIGameObjects) screens[&ui->Object()] = name;
    std::vector<ShownLabel> found;
    if (screen.empty()) {
        CollectLabels(platform::Engine::Current().Root(), "", screens, found);
        // The ads are not objects of the scene tree, so the walk above does not meet them.
        CollectHouseAdWords(found);
        return found;
    }
    // Answered before the IsOpen test, because this name belongs to the ad service and not to
    // GlobalCanvas. The ad counts as shown only if it has words.
    if (screen == kHouseAd) {
        CollectHouseAdWords(found);
        if (found.empty()) why = "no house ad shows";
        return found.empty() ? std::nullopt : std::optional(found);
    }
    if (!GlobalCanvas::Instance().IsOpen(screen)) {
        why = "the screen " + std::string(screen) + " is not open";
        return std::nullopt;
    }
    // Must stay behind the IsOpen test: the result of find is dereferenced at once.
    CollectLabels(GlobalCanvas::Instance().UIGameObjects.find(screen)->second->Object(), std::string(screen), screens,
                  found);
    // An open screen without a drawn label gives an empty list, not nullopt, and leaves `why` as
    // it was.
    return found;
}

std::optional<glm::vec2> UnitPoint(int index) {
    const CollStandby* relay = RelayOf(index);
    if (relay == nullptr) return std::nullopt;
    return OnScreen(relay->Object().Position());
}

std::optional<glm::vec2> CellPoint(int index) {
    const SceneNowItemData* cell = CellOf(GamTools::sceneNowItemDatas, index);
    // The cell's toggle marks the place, not the unit on it, so an empty cell has a point too, for
    // instance as the target of a drag.
    if (cell == nullptr || cell->_Toggle == nullptr) return std::nullopt;
    return OnScreen(cell->_Toggle->Object().Position());
}

bool UnitMovable(int index) {
    const CollStandby* relay = RelayOf(index);
    // UnitPoint gives a position even while the relay is inactive, so this is the test to make
    // before pressing.
    return relay != nullptr && relay->Object().ActiveInHierarchy();
}

std::string PlayerCell(int index) { return Describe(CellOf(GamTools::sceneNowItemDatas, index)); }

std::string ComputerCell(int index) { return Describe(CellOf(GamTools::sceneAIItemDatas, index)); }

bool IsOpen(std::string_view screen) {
    const size_t slash = screen.find('/');
    if (slash == std::string_view::npos) return GlobalCanvas::Instance().IsOpen(screen);
    // "SCREEN/PATH": a widget of an open screen that shows.
    if (!GlobalCanvas::Instance().IsOpen(screen.substr(0, slash))) return false;
    const platform::SceneObject* widget = GlobalCanvas::Instance()
                                              .UIGameObjects.find(screen.substr(0, slash))
                                              ->second->Object()
                                              .Find(screen.substr(slash + 1));
    return widget != nullptr && widget->ActiveInHierarchy() && !ScrolledOutOfView(*widget);
}

std::string BattleState() {
    // The order settles overlaps: an open wheel wins whatever isCombat says, and the two unit
    // lists count only during combat. With isCombat set, 3 units in ComPlayer and none in ComAI
    // give "decided".
    if (OpenWheel() != nullptr) return "wheel";
    const VellSceneManager& board = VellSceneManager::Instance();
    if (!board.isCombat) return "board";
    return board.ComPlayer.empty() || board.ComAI.empty() ? "decided" : "fighting";
}

std::optional<WheelFace> Wheel() {
    const TurntableUI* wheel = OpenWheel();
    if (wheel == nullptr) return std::nullopt;
    return WheelFace{wheel->coinText->text, wheel->coinBase};
}

std::vector<std::string> OpenScreens() { return GlobalCanvas::Instance().OpenScreens(); }

}  // namespace GameProbe
