#include "ads/RemoteConfigData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A probability is a threshold: beyond a float's range it still means always (above 1) or never
// (below 0), so it is held at the float limit rather than refused. NaN decides nothing and is refused.
void ReadProbability(const platform::Json& record, std::string_view key, float& out, const platform::FieldPath& path) {
    const auto member = record.find(key);
    if (member == record.end()) {
        return;
    }
    if (!member->is_number()) {
        path.Key(key).Fail("expected a number");
    }
    const double value = member->get<double>();
    if (std::isnan(value)) {
        path.Key(key).Fail("expected a number, not NaN");
    }
    constexpr double limit = std::numeric_limits<float>::max();
    out = static_cast<float>(std::clamp(value, -limit, limit));
}

}  // namespace

RemoteConfigData RemoteConfigData::FromJson(const platform::Json& value, const platform::FieldPath& path) {
    platform::RequireObject(value, path);
    RemoteConfigData entry;
    platform::ReadField(value, "Category", entry.Category, path);
    ReadProbability(value, "gailv_android", entry.gailv_android, path);
    ReadProbability(value, "gailv_ios", entry.gailv_ios, path);
    return entry;
}
