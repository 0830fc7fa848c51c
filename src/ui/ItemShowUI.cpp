/*
 * Shows two lists of unit tiles, one per tab, built from the game manager's catalogue and kept in
 * maps keyed by unit name. Init binds the controls first, since building the tiles needs both
 * lists and placing the Title marker needs the soldier tab. Each toggle reports its own on or off
 * state to ShowTab, which dims or lights the caption, shows or hides the list and slides the
 * marker under the tab switched on. Unlocks reach a tile by name through the same maps.
 */
#include "ui/ItemShowUI.h"

#include <string_view>

#include "board/VellSceneManager.h"
#include "core/VellGameManager.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"

namespace {

constexpr float kTitleSlideSeconds = 0.2f;
constexpr float kDimmedCaption = 0.5f;

}  // namespace

void ItemShowUI::Init() {
    UIBase::Init();
    CloseBut = &RequiredOn<platform::Button>("CloseBut");
    CloseBut->AddListener([this] { OnCloseBut(); });
    PersonTG = &RequiredOn<platform::Toggle>("PersonTG");
    PersonTG->AddListener([this](bool ison) { OnPersonTG(ison); });
    PText = &RequiredOn<platform::Text>("PersonTG/Text");
    PersonSV = &RequiredOn<platform::ScrollRect>("PersonSV");
    DinosaurTG = &RequiredOn<platform::Toggle>("DinosaurTG");
    DinosaurTG->AddListener([this](bool ison) { OnDinosaurTG(ison); });
    DText = &RequiredOn<platform::Text>("DinosaurTG/Text");
    DinosaurSV = &RequiredOn<platform::ScrollRect>("DinosaurSV");
    ShopItemUIInit();
    Title = &RequiredChild("Title");
    // Placed directly, without a slide, because this is the starting position. TitleXUnder reads
    // Title, so the assignment above has to come first.
    Required<platform::RectTransform>(*Title, "Title").anchoredPosition.x = TitleXUnder(*PersonTG);
    DText->opacity = kDimmedCaption;
    DinosaurSV->Object().SetActive(false);
}

void ItemShowUI::Open() {
    VellSceneManager::Instance().isRay = true;
    Object().SetActive(true);
    UIBase::Open();
}

void ItemShowUI::Close() {
    // Cleared before the main screen is opened, so that a lock set by the screen that comes up is
    // not undone here.
    VellSceneManager::Instance().isRay = false;
    Object().SetActive(false);
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
    UIBase::Close();
}

void ItemShowUI::UnlockItem(const std::string& Name) {
    // The soldier list is searched first, and the dinosaur list only when that finds nothing, so a
    // name present in both would unlock the soldier tile alone.
    if (auto tile = PersonKeyValue.find(Name); tile != PersonKeyValue.end()) {
        tile->second.Unlock();
    } else if (auto dinosaurTile = DinosaurKeyValue.find(Name); dinosaurTile != DinosaurKeyValue.end()) {
        dinosaurTile->second.Unlock();
    }
}

void ItemShowUI::ShowSavedUnlocks() {
    for (auto& [name, tile] : PersonKeyValue) tile.ShowSaved();
    for (auto& [name, tile] : DinosaurKeyValue) tile.ShowSaved();
}

void ItemShowUI::ShopItemUIInit() {
    PDItemData& catalogue = VellGameManager::Instance().pDItemData;
    BuildTiles(catalogue.Person, *PersonSV, "PersonSV", PersonKeyValue);
    BuildTiles(catalogue.Dinosaur, *DinosaurSV, "DinosaurSV", DinosaurKeyValue);
}

void ItemShowUI::OnCloseBut() { Close(); }

void ItemShowUI::OnPersonTG(bool ison) { ShowTab(ison, *PText, *PersonSV, *PersonTG); }

void ItemShowUI::OnDinosaurTG(bool ison) { ShowTab(ison, *DText, *DinosaurSV, *DinosaurTG); }

void ItemShowUI::ShowTab(bool ison, platform::Text& caption, platform::ScrollRect& list, platform::Toggle& tab) {
    caption.opacity = ison ? 1.0f : kDimmedCaption;
    list.Object().SetActive(ison);
    // The tab switched off is done once its caption is dim and its list hidden. Only the tab
    // switched on moves the marker; otherwise the two calls of one switch would compete for it.
    if (!ison) return;
    auto& marker = Required<platform::RectTransform>(*Title, "Title");
    platform::Tweener& tweens = platform::Engine::Current().Tweens();
    // A quick switch back must not leave the earlier slide running against this one.
    tweens.Kill(&marker);
    // Starts from where the marker stands now, so a slide cut short continues from that point
    // without a jump. The marker's address is the key that Kill uses to find this tween again.
    tweens.Float(&marker, marker.anchoredPosition.x, TitleXUnder(tab), kTitleSlideSeconds,
                 [&marker](float x) { marker.anchoredPosition.x = x; });
}

// Measures the distance between the two origins on the canvas and divides it by the marker's scale
// to get anchored units. With the marker at anchored x 40 and origin 300, a tab origin of 500 and
// a scale of 2, the result is 40 + 200 / 2 = 140.
float ItemShowUI::TitleXUnder(const platform::Toggle& tab) const {
    const auto& marker = Required<platform::RectTransform>(*Title, "Title");
    const platform::CanvasFrame markerFrame = marker.Frame();
    const platform::CanvasFrame tabFrame = Required<platform::RectTransform>(tab.Object(), "tab").Frame();
    return marker.anchoredPosition.x + (tabFrame.origin.x - markerFrame.origin.x) / markerFrame.scale.x;
}

template <typename Record>
void ItemShowUI::BuildTiles(std::vector<Record>& records, platform::ScrollRect& list, std::string_view listName,
                            std::map<std::string, ShopItemUI, std::less<>>& tiles) {
    const std::string where = std::string(listName) + ".content";
    if (list.content == nullptr)
        throw platform::DataError(GlobalCanvas::ScreenTemplatePath(kTypeName), where, "no content");
    // Dropped first because try_emplace below leaves an existing entry alone; without this,
    // building again would keep the old tiles.
    tiles.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        // Tiles pair with records by position, so the order of the children in the template has to
        // match the catalogue. Children beyond the last record are left untouched.
        platform::SceneObject* tile = list.content->Child(i);
        if (tile == nullptr) {
            throw platform::DataError(GlobalCanvas::ScreenTemplatePath(kTypeName),
                                      where + ".children[" + std::to_string(i) + "]", "no tile for " + records[i].Name);
        }
        // When two records share a name, the first keeps the entry and no ShopItemUI is made for
        // the second.
        tiles.try_emplace(records[i].Name, records[i], *tile);
    }
}
