/*
 * Places units on the board and runs a drag from pick-up to drop. Units come from ObjectPool and
 * cells from GamTools, and SetNewOBj joins the two. Init depends on its order: pools, then cells,
 * then the panel whose toggles the cells bind to, then the units, which take their positions from
 * those toggles. A drag starts in SnatchUp, is followed by PlayerMove on each Update and ends in
 * LayDown, which asks GetOrder for the outcome. A merge is carried out on the spot; the other
 * outcomes are only returned to the caller.
 */
#include "board/VellSceneManager.h"

#include <glm/geometric.hpp>

#include <limits>
#include <map>

#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "board/SceneNowItemData.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"
#include "ui/ItemShowUI.h"
#include "ui/SellUI.h"

namespace {

constexpr std::string_view kPanlPath = "Prefabs/Obj/Panl";
constexpr float kRayLength = 512.0f;
// Computer units face the player's side.
constexpr glm::vec3 kFacingPlayer{0.0f, 180.0f, 0.0f};

platform::SceneObject& PanlPart(const platform::SceneObject& panl, const char* path) {
    platform::SceneObject* part = panl.Find(path);
    if (part == nullptr) throw platform::DataError(kPanlPath, path, "the board panel needs this object");
    return *part;
}

// The toggle, its graphic and the Image on it are all checked while binding, because the cells
// later use them without a null check. A wrong panel therefore fails at set-up and not in the
// middle of a drag.
platform::Toggle& CellToggle(const platform::SceneObject& grid, const char* gridPath, size_t index) {
    const platform::SceneObject* cell = grid.Child(index);
    platform::Toggle* toggle = cell != nullptr ? cell->GetComponent<platform::Toggle>() : nullptr;
    if (toggle == nullptr || toggle->graphic == nullptr ||
        toggle->graphic->GetComponent<platform::Image>() == nullptr) {
        throw platform::DataError(kPanlPath, std::string(gridPath) + " child " + std::to_string(index),
                                  "expected a Toggle whose graphic carries an Image");
    }
    return *toggle;
}

// The computer's units look toward the player's army: their pictures are the mirrored ones.
void ShowFacing(const ItemStandby& unit, bool isplayer) {
    platform::SceneObject* body = unit.Object().Find("Body");
    auto* picture = body != nullptr ? body->GetComponent<platform::SpriteRenderer>() : nullptr;
    if (picture == nullptr) return;
    // The sprite is set for both sides, since a pooled unit may last have stood on the other one
    // and would keep that picture.
    picture->sprite = (isplayer ? "ItemImage/" : "ItemImage/Left/") + unit.baseData->Name;
}

// A unit that has just been bought or merged pops up to size where it stands.
platform::SceneObject& PoppedIn(platform::SceneObject& unit) {
    if (auto* animator = unit.GetComponent<platform::Animator>()) animator->SetTrigger("Pop");
    return unit;
}

}  // namespace

void VellSceneManager::Init() {
    sceneToggleEum = GamTools::CellCount;
    ObjectPool::Init();
    LoadSceneData();
    PanlInit();
    LoadStartObj();
}

void VellSceneManager::OnStart() { LoadStartObj(); }

// The order matters. Units and projectiles must be at rest before KeepAsSpares, which turns only
// resting ones into spares. The cells are reloaded before LoadStartObj, which places whatever they
// name; Reload also drops each cell's pointer to the unit of the last battle.
void VellSceneManager::Rearm() {
    RestAll();
    ObjectPool::WithdrawAttItems();
    ObjectPool::WithdrawEarnUIs();
    ObjectPool::KeepAsSpares();
    ClearBattle();
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        auto [kind, name] = GamTools::GetPlayerItemData(cell->Index);
        cell->Reload(kind, std::move(name));
    }
    LoadStartObj();
}

void VellSceneManager::RestAll() {
    if (isCombat) ComEnd();
    for (ItemStandby* unit : playerItemStandbys) unit->RestNow();
    for (ItemStandby* unit : aiItemStandbys) unit->RestNow();
}

void VellSceneManager::ClearBattle() {
    isWin = false;
    isCombat = false;
    ComPlayer.clear();
    ComAI.clear();
    Dies.clear();
    coinEARN = 0;
}

void VellSceneManager::LoadSceneData() { GamTools::SceneNowItemDataInit(); }

void VellSceneManager::PanlInit() {
    panl = platform::Templates::Instantiate(kPanlPath, platform::Engine::Current().Root());
    if (panl == nullptr) throw platform::DataError(kPanlPath, "(file)", "not found under the assets folder");
    MainCamera = platform::Camera::Main();
    if (MainCamera == nullptr)
        platform::Log::Error("VellSceneManager: no camera tagged MainCamera; the board ignores the pointer");
    GRID = &PanlPart(*panl, "Canvas/GRID");
    GRIDAI = &PanlPart(*panl, "Canvas/GRIDAI");
    Fanger = &PanlPart(*panl, "Canvas/Fanger");
    Fanger->SetActive(false);
    BindCells(*GRID, "Canvas/GRID", true);
    BindCells(*GRIDAI, "Canvas/GRIDAI", false);
}

void VellSceneManager::BindCells(platform::SceneObject& grid, const char* gridPath, bool isplayer) {
    auto& cells = isplayer ? GamTools::sceneNowItemDatas : GamTools::sceneAIItemDatas;
    // Child i of the grid marks cell i, so the order of the children in the panel template decides
    // where each saved cell appears on the board.
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->Init(CellToggle(grid, gridPath, i));
}

void VellSceneManager::LoadStartObj() {
    playerItemStandbys.clear();
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        // A cell whose kind is not Null also has a name: GetPlayerItemData returns both or
        // neither, and SetData sets both together. The dereference relies on that.
        if (cell->itemEnum != ItemEnum::Null) SetNewOBj(*cell, ObjectPool::GetObj(cell->itemEnum, *cell->Name), true);
    }
    aiItemStandbys.clear();
    PlaceComputerUnits();
}

// A computer cell the new layout leaves free is emptied, so no cell names last level's unit.
void VellSceneManager::PlaceComputerUnits() {
    // Level() counts from 1 and the layouts from 0, so level 1 reads layout 0.
    const std::map<int, std::string> layout = GamTools::GetAISceneItemData(GamTools::Level() - 1);
    for (const auto& cell : GamTools::sceneAIItemDatas) {
        const auto unit = layout.find(cell->Index);
        if (unit == layout.end()) {
            cell->SetData(nullptr);
            continue;
        }
        platform::SceneObject& obj = ObjectPool::GetObj(unit->second);
        SetNewOBj(*cell, obj, false);
        obj.SetEulerAngles(kFacingPlayer);
        aiItemStandbys.push_back(obj.GetComponent<ItemStandby>());
    }
}

// The unit is moved to the cell's toggle first, so the panel must already be bound. SetData then
// links the two and, on a player cell, saves it. The cell's placement action runs inside SetData,
// before the unit has been told its side and before Show, so such an action must not count on
// either.
void VellSceneManager::SetNewOBj(SceneNowItemData& sceneNowItem, platform::SceneObject& obj, bool isplayer) {
    obj.SetPosition(sceneNowItem._Toggle->Object().Position());
    ItemStandby* standby = obj.GetComponent<ItemStandby>();
    sceneNowItem.SetData(standby);
    standby->SetIsPlayer(isplayer);
    ShowFacing(*standby, isplayer);
    standby->Show();
}

platform::RectTransform* VellSceneManager::SetFanger(int idx, bool isopen) {
    Fanger->SetActive(isopen);
    // Fingers count from 1 and children from 0, so finger 3 is child 2. An index of 0 or less
    // finds no finger and ends in the logged branch, after the holder has already been switched.
    platform::SceneObject* finger = idx >= 1 ? Fanger->Child(static_cast<size_t>(idx - 1)) : nullptr;
    platform::SceneObject* pointer = finger != nullptr ? GamTools::FindChild(*finger, "F") : nullptr;
    if (pointer == nullptr) {
        platform::Log::Error("{}: Canvas/Fanger has no finger {} with a child \"F\"", kPanlPath, idx);
        return nullptr;
    }
    finger->SetActive(isopen);
    return pointer->GetComponent<platform::RectTransform>();
}

void VellSceneManager::SnatchUp(platform::SceneObject& tran) {
    GlobalCanvas::Instance().SetCanvasGroupRaycasts(false);
    snatchUpTam = &tran;
    isSnatchUp = true;
    if (!SellUI::Offered()) return;
    if (auto* sellZone = GlobalCanvas::Instance().FindUI<SellUI>("SellUI", UILayer::MiddleTop))
        sellZone->OfferFor(*tran.GetComponent<ItemStandby>());
}

SellUI* VellSceneManager::OpenSellZone() const {
    // Asking FindUI for a screen makes it, so IsOpen is asked first; otherwise each drop could
    // create a sell zone nobody had opened.
    GlobalCanvas& screens = GlobalCanvas::Instance();
    return screens.IsOpen("SellUI") ? screens.FindUI<SellUI>("SellUI", UILayer::MiddleTop) : nullptr;
}

void VellSceneManager::PlayerMove() {
    const glm::vec2 pointer = platform::Engine::Current().Pointer().Position();
    const glm::vec3 p = CameraRayCast({pointer, 0.0f});
    // Only x and z follow the pointer, and the unit keeps its height. When the ray misses, it goes
    // to x 0 and z 0.
    snatchUpTam->SetPosition({p.x, snatchUpTam->Position().y, p.z});
    GetMinDisToggle()->_Toggle->SetIsOn(true);
}

glm::vec3 VellSceneManager::CameraRayCast(glm::vec3 screenPoint) {
    platform::RaycastHit hit;
    if (MainCamera != nullptr &&
        platform::Physics::Raycast(MainCamera->ScreenPointToRay({screenPoint.x, screenPoint.y}), kRayLength,
                                   platform::Layers::DefaultRaycastLayers, hit)) {
        return hit.point;
    }
    return glm::vec3(0.0f);
}

SceneNowItemData* VellSceneManager::GetMinDisToggle() { return GetMinDisToggle(*snatchUpTam); }

// The result is null while there are no player cells. PlayerMove and GetOrder use it unchecked, so
// the board must be loaded before a drag starts.
SceneNowItemData* VellSceneManager::GetMinDisToggle(const platform::SceneObject& tra) {
    const glm::vec3 at = tra.Position();
    SceneNowItemData* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& cell : GamTools::sceneNowItemDatas) {
        const float distance = glm::distance(cell->_Toggle->Object().Position(), at);
        if (distance < best) {
            best = distance;
            nearest = cell.get();
        }
    }
    return nearest;
}

ItemOrder VellSceneManager::LayDown() {
    GlobalCanvas::Instance().SetCanvasGroupRaycasts(true);
    // GetOrder reads both the held unit and the open sell zone, so it has to run before the zone
    // is closed and snatchUpTam is cleared.
    const ItemOrder order = GetOrder();
    if (SellUI* sellZone = OpenSellZone()) sellZone->Close();
    snatchUpTam = nullptr;
    isSnatchUp = false;
    GamTools::RecoverItemToggles();
    return order;
}

// Outside the sell zone the nearest cell decides. An empty one gives Move. A unit of another name
// gives Brck, and so does the held unit's own cell or a unit with no next level. Only a different
// unit of the same name, with a level above it, is merged.
ItemOrder VellSceneManager::GetOrder() {
    if (const SellUI* sellZone = OpenSellZone();
        sellZone != nullptr && sellZone->IsOver(platform::Engine::Current().Pointer().Position())) {
        return ItemOrder::Sell;
    }
    SceneNowItemData& target = *GetMinDisToggle();
    if (target.itemEnum == ItemEnum::Null) return ItemOrder::Move;
    const ItemStandby& held = *snatchUpTam->GetComponent<ItemStandby>();
    if (target.Name != held.baseData->Name) return ItemOrder::Brck;
    if (target.ItemStandby() == &held || !GamTools::GetUpGradeObjName(*target.Name)) return ItemOrder::Brck;
    target.ItemStandby()->Recycle();
    // target.Name is read on both sides of this call: here it still holds the old name, from which
    // the next level is found, and afterwards it holds the merged unit's name, which UnlockItem
    // needs. The held unit and the cell it came from are not changed by these steps.
    SetNewOBj(target, PoppedIn(ObjectPool::GetUpGradeObj(*target.Name)), true);
    if (auto* show = GlobalCanvas::Instance().FindUI<ItemShowUI>("ItemShowUI", UILayer::Middle))
        show->UnlockItem(*target.Name);
    // A copy, so that an action which clears itself finishes safely.
    if (const std::function<void()> merged = CoalesceEvemt) merged();
    return ItemOrder::Coalesce;
}

bool VellSceneManager::ShopOBj(ItemEnum itemEnum, const std::string& objname) {
    SceneNowItemData* cell = GamTools::GetNullSceneNowItemData();
    // The cell is looked for first, so a full board unlocks nothing and takes no unit from the
    // pool.
    if (cell == nullptr) return false;
    if (auto* show = GlobalCanvas::Instance().FindUI<ItemShowUI>("ItemShowUI", UILayer::Middle))
        show->UnlockItem(objname);
    SetNewOBj(*cell, PoppedIn(ObjectPool::GetObj(itemEnum, objname)), true);
    return true;
}

bool VellSceneManager::IsShop() const { return GamTools::GetNullSceneNowItemData() != nullptr; }

void VellSceneManager::GuideShopObj(int indxo, ItemEnum itemEnum, const std::string& objname) {
    // Init sets sceneToggleEum to the number of cells created, so this check keeps the index below
    // inside the list.
    if (indxo < 0 || indxo >= sceneToggleEum) {
        platform::Log::Error("VellSceneManager: GuideShopObj: no player cell {}", indxo);
        return;
    }
    SceneNowItemData& cell = *GamTools::sceneNowItemDatas[static_cast<size_t>(indxo)];
    // The unit standing there goes back to its pool, so none is left on screen in no cell.
    if (ItemStandby* standing = cell.ItemStandby()) standing->Recycle();
    SetNewOBj(cell, PoppedIn(ObjectPool::GetObj(itemEnum, objname)), true);
}

void VellSceneManager::Update() {
    // The two flags are independent: a drag and a battle can both be served in the same frame, the
    // drag first.
    if (isSnatchUp) PlayerMove();
    if (isCombat) AllotAim();
}
