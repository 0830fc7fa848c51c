#pragma once
#include <string>
#include <string_view>

#include "ads/AdsData.h"
#include "ads/AdvertisementData.h"
#include "core/LevelSceneData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"
#include "core/Single.h"
#include "core/StringTable.h"

// Holds the data every subsystem shares and runs the start-up sequence.
class VellGameManager : public Orvandel::Single<VellGameManager> {
public:
    bool IsChineseLanguage = false;
    std::string LanguageImageID = "_en";
    // The words of the player's language.
    StringTable Strings;
    LevelSceneData levelSceneData;
    PDItemData pDItemData;
    ::AdsData AdsData;
    ::AdvertisementData AdvertisementData;
    SceneData sceneData;

    ~VellGameManager();

    // The start-up sequence of the screen root, analytics, ads and sound.
    void Init();
    // Reads the level layouts and the unit catalogue; throws DataError naming file and field.
    void LoadJson();
    // Makes the banner placeholder, which reserves the banner's strip until a banner shows.
    void AdsInit();
    // Opens the app-store page of the application `id`.
    void OpenStore(std::string_view id);
    // The address OpenStore opens: the id travels percent-encoded as the "id" query value.
    static std::string StoreAddress(std::string_view id);

private:
    friend class Orvandel::Single<VellGameManager>;
    VellGameManager();
    void LoadSceneData();
    void ChooseLanguage();
};
