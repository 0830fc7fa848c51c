#pragma once
#include <string>
#include <string_view>

#include "core/LevelSceneData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"
#include "core/Single.h"

// Holds the data every subsystem shares and runs the start-up sequence.
class VellGameManager : public Orvandel::Single<VellGameManager> {
public:
    bool IsChineseLanguage = false;
    std::string LanguageImageID = "_en";
    LevelSceneData levelSceneData;
    PDItemData pDItemData;
    SceneData sceneData;

    // The start-up sequence of the screen root, analytics, ads and sound.
    void Init();
    // Reads the level layouts and the unit catalogue; throws DataError naming file and field.
    void LoadJson();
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
