/*
 * Boots the game and checks how a unit becomes known to the player and how the collection screen
 * shows it. A merge, a purchase or a direct UnlockItem call ends in the same three places: a flag
 * in the store, an unmasked tile in ItemShowUI and, for a unit not reached before, the UnlockUI
 * announcement. The tests drive the board and the screens by drags, clicks and direct calls, then
 * read those places back through the fixture's static helpers. Boot has to come first in each
 * test, since the helpers reach the catalogue, the board and the canvas through their singletons.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameProbe.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/device/AudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/GlobalCanvas.h"
#include "ui/ItemShowUI.h"
#include "ui/ScreenSessionFixture.h"
#include "ui/UnlockUI.h"

namespace {

class CollectionTest : public ScreenSessionFixture {
protected:
    static PDItemData& Catalogue() { return VellGameManager::Instance().pDItemData; }
    // Works before the screen has been opened: FindUI creates a screen hidden on the first
    // request, and later requests return that same instance.
    static ItemShowUI& Collection() {
        return *GlobalCanvas::Instance().FindUI<ItemShowUI>("ItemShowUI", UILayer::Middle);
    }
    // A non-null result doesn't mean that the announcement is showing, because asking for it is
    // enough to create it hidden. Callers check IsOpen or ActiveSelf as well.
    static UnlockUI* Announcement() { return GlobalCanvas::Instance().FindUI<UnlockUI>("UnlockUI", UILayer::Top); }
    // A key that was never written reads as 0, so it counts as not reached.
    static bool Reached(const std::string& name) { return GamTools::Store().GetInt(GamTools::UnlockKey(name), 0) == 1; }
    // Uses at(), so a name without a tile throws and fails the test instead of passing as
    // unmasked.
    static bool Masked(const std::map<std::string, ShopItemUI, std::less<>>& tiles, const std::string& name) {
        return tiles.at(name).Mask->ActiveSelf();
    }
    static void Place(int cell, const std::string& name) {
        VellSceneManager::Instance().GuideShopObj(cell, GamTools::GetObjEnum(name), name);
    }
    // A real drag of the unit on player cell `from` onto player cell `to`.
    static void Drag(int from, int to) {
        // Both points are read before the press, while the unit still stands on its cell. The
        // results are dereferenced unchecked, so `from` must hold a unit.
        const glm::vec2 start = *GameProbe::UnitPoint(from);
        const glm::vec2 end = *GameProbe::CellPoint(to);
        platform::PointerInput& pointer = platform::Engine::Current().Pointer();
        pointer.Press(start);
        Advance(1);
        // Eight moves of an eighth of the way, one frame each: from x = 100 to x = 260 the pointer
        // passes 120, 140 and so on, and the eighth move lands on `end`. The cast matters, as step
        // / 8 in integers would stay 0 until the last step.
        for (int step = 1; step <= 8; ++step) {
            pointer.Move(start + (end - start) * (static_cast<float>(step) / 8.0f));
            Advance(1);
        }
        pointer.Release(end);
        Advance(1);
    }
    static size_t UnlockSoundsPlayed() {
        size_t count = 0;
        // Counts since the last ClearPlayed; each comparison adds 0 or 1.
        for (const platform::PlayedSound& sound : platform::AudioDevice::Played()) count += sound.name == "解锁新角色";
        return count;
    }
    static float CanvasX(const platform::SceneObject& object) {
        return object.GetComponent<platform::RectTransform>()->Frame().origin.x;
    }
};

}  // namespace

// Two units of record 1 merge into record 2, so the level expected is 3. A second merge of the
// same kind must then stay silent.
TEST_F(CollectionTest, TheFirstMergeToAUnitAnnouncesItOnceWithItsFrameLevelAndBar) {
    Boot();
    const std::string& second = Catalogue().Person[1].Name;
    const std::string& third = Catalogue().Person[2].Name;
    // If the unit were already reached, no announcement would be due and the checks below would
    // fail for the wrong reason.
    ASSERT_FALSE(Reached(third));
    Place(0, second);
    Place(1, second);
    // Placing units may leave sounds in the record, so it is emptied here and the count below
    // covers only what follows.
    platform::AudioDevice::ClearPlayed();
    Drag(0, 1);

    // The merged unit stands on the cell the drag ended on, not the one it began on.
    ASSERT_EQ(GameProbe::PlayerCell(1), "Person:" + third);
    UnlockUI* shown = Announcement();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("UnlockUI"));
    EXPECT_TRUE(shown->P->ActiveSelf());
    EXPECT_FALSE(shown->D->ActiveSelf());
    EXPECT_EQ(shown->Name->text, third);
    EXPECT_EQ(shown->vText->text, "LV.3");
    // Record index 2 is level 3, and the bar measures it against eleven levels: 3 / 11, about
    // 0.27.
    EXPECT_FLOAT_EQ(shown->Fill->fillAmount, 3.0f / 11.0f);
    EXPECT_EQ(shown->Item->sprite, "ItemImage/" + third);
    EXPECT_EQ(UnlockSoundsPlayed(), 1u);
    EXPECT_TRUE(Reached(third));
    EXPECT_FALSE(Masked(Collection().PersonKeyValue, third));
    EXPECT_TRUE(VellSceneManager::Instance().isRay) << "the board stays locked under the announcement";

    Click("UnlockUI/CloseBut");
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("UnlockUI"));
    EXPECT_FALSE(VellSceneManager::Instance().isRay);

    // Cells 2 and 3 are used because cell 1 still holds the merged unit.
    Place(2, second);
    Place(3, second);
    Drag(2, 3);
    ASSERT_EQ(GameProbe::PlayerCell(3), "Person:" + third);
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("UnlockUI")) << "a unit is announced only the first time";
    // The sounds weren't cleared after the first merge, so 1 here means that the second merge
    // added none.
    EXPECT_EQ(UnlockSoundsPlayed(), 1u);
}

TEST_F(CollectionTest, APurchaseMarksANewUnitAndAnnouncesOnlyUnitsNotReachedBefore) {
    Boot();
    const struct {
        ItemEnum kind;
        std::string name;
        bool reachedBefore;
    } cases[] = {
        {ItemEnum::Person, Catalogue().Person[0].Name, true},
        {ItemEnum::Dinosaur, Catalogue().Dinosaur[0].Name, true},
        {ItemEnum::Person, Catalogue().Person[4].Name, false},
        {ItemEnum::Dinosaur, Catalogue().Dinosaur[6].Name, false},
    };
    // The tutorial marks the first soldier; the first start marks the first dinosaur.
    GamTools::Store().SetInt(GamTools::UnlockKey(Catalogue().Person[0].Name), 1);
    // The two units reached before come first, while no announcement has been opened yet, so a
    // wrong one would show at once. Each round closes what it opened, otherwise the fourth
    // purchase would find the third one's announcement still open and prove nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(VellSceneManager::Instance().ShopOBj(c.kind, c.name));
        EXPECT_TRUE(Reached(c.name));
        EXPECT_EQ(GlobalCanvas::Instance().IsOpen("UnlockUI"), !c.reachedBefore);
        // Soldiers and dinosaurs keep separate tile maps, and looking a name up in the wrong one
        // would throw.
        const auto& tiles = c.kind == ItemEnum::Person ? Collection().PersonKeyValue : Collection().DinosaurKeyValue;
        EXPECT_FALSE(Masked(tiles, c.name));
        // Announcement() also returns a hidden screen, so ActiveSelf decides whether there is
        // something to check and close.
        if (UnlockUI* shown = Announcement(); shown != nullptr && shown->Object().ActiveSelf()) {
            EXPECT_EQ(shown->D->ActiveSelf(), c.kind == ItemEnum::Dinosaur);
            EXPECT_EQ(shown->P->ActiveSelf(), c.kind == ItemEnum::Person);
            shown->OnCloseBut();
        }
    }
}

TEST_F(CollectionTest, ANameInNeitherListIsIgnored) {
    Boot();
    // An unknown name must not leave a flag in the save either, as the next check shows.
    Collection().UnlockItem("Nobody");
    EXPECT_FALSE(Reached("Nobody"));
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("UnlockUI"));
}

TEST_F(CollectionTest, EveryUnitHasItsTileAndOnlyUnitsNotReachedAreMasked) {
    Boot();
    const std::string& reachedEarlier = Catalogue().Person[7].Name;
    // Written straight to the store before the screen opens, so the missing mask has to come from
    // the saved flag and not from a call to UnlockItem.
    GamTools::Store().SetInt(GamTools::UnlockKey(reachedEarlier), 1);
    GlobalCanvas::Instance().OpenUI("ItemShowUI", UILayer::Middle);
    ItemShowUI& collection = Collection();

    // The two lists hold different record types, so each row fills one of the two vector pointers
    // and leaves the other null; the loop uses whichever is set.
    const struct {
        const char* kind;
        std::vector<Dinosaur>* dinosaurs;
        std::vector<Person>* persons;
        platform::ScrollRect* list;
        const std::map<std::string, ShopItemUI, std::less<>>* tiles;
    } lists[] = {
        {"soldiers", nullptr, &Catalogue().Person, collection.PersonSV, &collection.PersonKeyValue},
        {"dinosaurs", &Catalogue().Dinosaur, nullptr, collection.DinosaurSV, &collection.DinosaurKeyValue},
    };
    size_t total = 0;
    for (const auto& l : lists) {
        const size_t count = l.persons ? l.persons->size() : l.dinosaurs->size();
        ASSERT_EQ(l.tiles->size(), count) << l.kind;
        total += count;
        for (size_t i = 0; i < count; ++i) {
            // The branches have different types, so both are cast to a reference to the common
            // base. This also avoids copying the record.
            const ObjBaseData& record =
                l.persons ? static_cast<ObjBaseData&>((*l.persons)[i]) : static_cast<ObjBaseData&>((*l.dinosaurs)[i]);
            SCOPED_TRACE(record.Name);
            // The tile is taken by its position in the scroll list, because the map is sorted by
            // name and says nothing about catalogue order.
            platform::SceneObject& tile = *l.list->content->Child(i);
            EXPECT_EQ(l.tiles->at(record.Name).Mask, tile.Find("Mask")) << "tile i belongs to record i";
            EXPECT_EQ(tile.Find("Mask")->ActiveSelf(), !Reached(record.Name));
            EXPECT_EQ(tile.Find("NameText")->GetComponent<platform::Text>()->text, record.Name);
            EXPECT_EQ(tile.Find("LevelText")->GetComponent<platform::Text>()->text, "Level." + std::to_string(i + 1));
            EXPECT_EQ(tile.Find("ItemImage")->GetComponent<platform::Image>()->sprite, "ItemImage/" + record.Name);
            // The first record fills 1/11 of the bar and the eleventh fills it whole.
            EXPECT_FLOAT_EQ(tile.Find("AtkValue")->GetComponent<platform::Image>()->fillAmount,
                            static_cast<float>(i + 1) / 11.0f);
        }
    }
    // Guards the loop itself: with empty lists it would check nothing and still pass.
    EXPECT_EQ(total, 22u);
    EXPECT_FALSE(Masked(collection.PersonKeyValue, reachedEarlier));
    EXPECT_FALSE(Masked(collection.DinosaurKeyValue, Catalogue().Dinosaur[0].Name)) << "marked at the first start";
    EXPECT_TRUE(Masked(collection.PersonKeyValue, Catalogue().Person[10].Name));
}

TEST_F(CollectionTest, SwitchingTabsDimsTheCaptionSwapsTheListsAndSlidesTheMarker) {
    Boot();
    GlobalCanvas::Instance().OpenUI("ItemShowUI", UILayer::Middle);
    ItemShowUI& collection = Collection();
    EXPECT_TRUE(VellSceneManager::Instance().isRay);
    // A first opening starts on the soldiers' tab, with the marker already in place and the other
    // caption dimmed.
    EXPECT_FLOAT_EQ(CanvasX(*collection.Title), CanvasX(collection.PersonTG->Object()));
    EXPECT_FLOAT_EQ(collection.DText->opacity, 0.5f);
    EXPECT_FALSE(collection.DinosaurSV->Object().ActiveSelf());

    Click("ItemShowUI/DinosaurTG");
    EXPECT_FLOAT_EQ(collection.PText->opacity, 0.5f);
    EXPECT_FLOAT_EQ(collection.DText->opacity, 1.0f);
    EXPECT_FALSE(collection.PersonSV->Object().ActiveSelf());
    EXPECT_TRUE(collection.DinosaurSV->Object().ActiveSelf());
    // Read right after the click, while the slide is still under way. A marker that jumped would
    // pass the check 0.2 s later but fail this one.
    EXPECT_NE(CanvasX(*collection.Title), CanvasX(collection.DinosaurTG->Object())) << "the marker slides";
    AdvanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(CanvasX(*collection.Title), CanvasX(collection.DinosaurTG->Object()));

    Click("ItemShowUI/CloseBut");
    EXPECT_FALSE(GlobalCanvas::Instance().IsOpen("ItemShowUI"));
    EXPECT_TRUE(GlobalCanvas::Instance().IsOpen("GamUI"));
    EXPECT_FALSE(VellSceneManager::Instance().isRay);
    // `collection` is still valid here, since closing hides the screen and the canvas keeps the
    // instance.
    GlobalCanvas::Instance().OpenUI("ItemShowUI", UILayer::Middle);
    EXPECT_TRUE(collection.DinosaurTG->IsOn()) << "the selected tab stays selected";
    EXPECT_TRUE(collection.DinosaurSV->Object().ActiveSelf());
}

// Names are the units' own in every language; the words around them are the player's.
TEST_F(CollectionTest, InChineseTheTabsAndLevelsAreChineseAndTheNamesStayAsTheyAre) {
    Boot(1, "ChineseSimplified");
    const ObjBaseData& raptor = Catalogue().Dinosaur[1];
    // The texts below are written out for this record, so a reordered catalogue stops the test
    // here with a clear message.
    ASSERT_EQ(raptor.Name, "Raptor");
    // UnlockItem announces on its own, so no merge or purchase is needed.
    Collection().UnlockItem(raptor.Name);
    UnlockUI* shown = Announcement();
    ASSERT_NE(shown, nullptr);
    // Finds texts by path from the screen's root, so one helper serves both screens. A wrong path
    // would dereference null.
    auto words = [](const UIBase& screen, const char* path) {
        return screen.Object().Find(path)->GetComponent<platform::Text>()->text;
    };
    EXPECT_EQ(words(*shown, "Caption"), "新单位！");
    EXPECT_EQ(words(*shown, "Name"), "Raptor");
    EXPECT_EQ(words(*shown, "Text"), "2 级");
    EXPECT_EQ(words(*shown, "CloseBut/Text"), "好的");
    EXPECT_EQ(words(Collection(), "PersonTG/Text"), "士兵");
    EXPECT_EQ(words(Collection(), "DinosaurTG/Text"), "恐龙");
    // Tile 1 belongs to record 1, which is level 2, the same level as in the announcement.
    EXPECT_EQ(words(Collection(), "DinosaurSV/Content/1/NameText"), "Raptor");
    EXPECT_EQ(words(Collection(), "DinosaurSV/Content/1/LevelText"), "2 级");
}
