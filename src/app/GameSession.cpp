#include "app/GameSession.h"

#include "app/ComponentTypes.h"
#include "core/Entry.h"
#include "core/GamTools.h"
#include "core/VellGameManager.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"

GameSession::GameSession(const LaunchOptions& options) {
    platform::Engine::Reset(options.seed);
    platform::Resources::SetRoot(options.assetsDir);
    if (!options.language.empty()) platform::SystemInfo::SetLanguageOverride(options.language);
    RegisterComponentTypes();
    store_ = std::make_unique<platform::KeyValueStore>(options.dataDir / "save.db");
    GamTools::BindStore(store_.get());
    platform::Engine::Current().Root().CreateChild("Entry").AddComponent<Entry>();
}

GameSession::~GameSession() {
    GamTools::BindStore(nullptr);
}

void GameSession::Step(float seconds) { platform::Engine::Current().Step(seconds); }
