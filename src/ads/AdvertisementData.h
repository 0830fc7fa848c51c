#pragma once
#include <atomic>
#include <memory>
#include <string_view>

#include "ads/RemoteConfigJson.h"
#include "platform/data/JsonReader.h"

// The ads' probability list in force: the shipped one until the first read of the remote value.
class AdvertisementData {
public:
    static constexpr std::string_view ResourcePath = "AdvertisementData";

    // Replaced as a whole, never changed in place: the first remote read may run on a worker
    // thread, and a reader sees either the old list or the new one.
    std::atomic<std::shared_ptr<const RemoteConfigJson>> CurrendRemoteComfigJson{
        std::make_shared<const RemoteConfigJson>()};

    AdvertisementData() = default;
    // A copy holds the list in force at that moment.
    AdvertisementData(const AdvertisementData& other);
    AdvertisementData& operator=(const AdvertisementData& other);

    // The list in force, as the next AdsController::Play reads it.
    std::shared_ptr<const RemoteConfigJson> InForce() const { return CurrendRemoteComfigJson.load(); }
    // Puts `list` in force in place of the one before.
    void Replace(RemoteConfigJson list);

    // Reads the shipped asset; throws DataError naming the file and field.
    static AdvertisementData Load();
    static AdvertisementData FromJson(const platform::Json& value, const platform::FieldPath& path);
};
