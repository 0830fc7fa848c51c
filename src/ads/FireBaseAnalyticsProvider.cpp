/*
 * Brings up analytics in two stages and gates event sending on the result. FirebaseInit starts the
 * dependency check and returns; when the check completes, OnDependenciesChecked starts the remote
 * configuration and sets IsDone, which SendPlayerRankEvent tests before it logs.
 */
#include "ads/FireBaseAnalyticsProvider.h"

#include <exception>
#include <string>
#include <string_view>

#include "ads/RemoteConfigManager.h"
#include "platform/base/Log.h"
#include "platform/services/Analytics.h"

namespace {

std::string_view DependencyStatusName(platform::Analytics::DependencyStatus status) {
    switch (status) {
        case platform::Analytics::DependencyStatus::Available: return "Available";
        case platform::Analytics::DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached just for a value outside the enumerators; it is named like the failure case.
    return "UnavailableOther";
}

}  // namespace

void FireBaseAnalyticsProvider::FirebaseInit() {
    platform::Log::Info("Firebase初始化开始");
    try {
        // The status given to the callback is ignored, as OnDependenciesChecked asks the service
        // for it again.
        platform::Analytics::Current().CheckAndFixDependencies(
            [](platform::Analytics::DependencyStatus) { OnDependenciesChecked(); });
    } catch (const std::exception& e) {
        platform::Log::Error("Firebase: the dependency check could not start: {}", e.what());
        IsDone = false;
    }
    platform::Log::Info("Firebase初始化代码结束");
}

void FireBaseAnalyticsProvider::OnDependenciesChecked() {
    const platform::Analytics::DependencyStatus status = platform::Analytics::Current().CheckDependencies();
    if (status != platform::Analytics::DependencyStatus::Available) {
        platform::Log::Error("Could not resolve all Firebase dependencies: {}", DependencyStatusName(status));
        IsDone = false;
        return;
    }
    RemoteConfigManager::Instance().InitRemote();
    // Set last, so a reader that sees true knows InitRemote has already returned.
    IsDone = true;
}

void FireBaseAnalyticsProvider::SendPlayerRankEvent(int point) {
    if (IsDone) {
        platform::Analytics::Current().LogEvent("RankCount", "PlayerRank", std::to_string(point));
    }
}
