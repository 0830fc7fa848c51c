#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/SetUp.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"

namespace platform {
namespace {

// Each part the host sets up, reached before it did: one error line naming the part, then a
// NotSetUp, never a stand-in (an engine made up with seed 0 broke the one seeded generator).
TEST(NotSetUp, EveryPartUsedBeforeTheHostSetItUpSaysWhichAndThrows) {
    struct Case {
        const char* part;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"Engine", [] { Engine::Current(); }},           {"Engine", [] { Component().Invoke("later", 1.0f, [] {}); }},
        {"AdMediation", [] { AdMediation::Current(); }}, {"RemoteConfig", [] { RemoteConfig::Current(); }},
        {"Analytics", [] { Analytics::Current(); }},
    };
    Engine::Shutdown();
    AdMediation::SetCurrent(nullptr);
    RemoteConfig::SetCurrent(nullptr);
    Analytics::SetCurrent(nullptr);
    {
        const Log::Silence silence;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.part);
            Log::Clear();
            EXPECT_THROW(c.use(), NotSetUp);
            EXPECT_TRUE(Log::Contains(std::string(c.part) + ": used before it was set up"));
        }
    }
    EXPECT_EQ(Engine::CurrentOrNull(), nullptr) << "nothing made an engine on the way";
}

}  // namespace
}  // namespace platform
