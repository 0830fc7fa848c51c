#include "app/GameSession.h"

#include "app/ComponentTypes.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"
#include "platform/Template.h"

namespace {

constexpr std::string_view kStartScene = "Prefabs/Scene/Start";

}  // namespace

GameSession::GameSession(const LaunchOptions& options) {
    platform::Engine::Reset(options.seed);
    platform::Resources::SetRoot(options.assetsDir);
    if (!options.language.empty()) platform::SystemInfo::SetLanguageOverride(options.language);
    RegisterComponentTypes();
    store_ = std::make_unique<platform::KeyValueStore>(options.dataDir / "save.db");
    GamTools::BindStore(store_.get());
    // Screens of an earlier run in this process subscribed here; a new run starts with none.
    GamTools::updataCoin.clear();
    // The start scene holds the main camera and Entry, which starts everything else.
    if (platform::Templates::Instantiate(kStartScene, platform::Engine::Current().Root()) == nullptr) {
        throw platform::DataError(kStartScene, "(file)", "not found under the assets folder");
    }
}

GameSession::~GameSession() {
    GamTools::BindStore(nullptr);
}

void GameSession::Step(float seconds) { platform::Engine::Current().Step(seconds); }
