#include "app/StateReport.h"

#include <nlohmann/json.hpp>

#include "core/GamTools.h"
#include "platform/Engine.h"

std::string StateReport() {
    nlohmann::json state;
    state["coins"] = GamTools::Coin();
    state["level"] = GamTools::Level();
    state["frame"] = platform::Engine::Current().Clock().FrameCount();
    return state.dump();
}
