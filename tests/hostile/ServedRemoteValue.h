#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/services/RemoteConfig.h"

// A remote-configuration service whose active value, for every key, is whatever text is set.
class ServedRemoteValue : public platform::RemoteConfig {
public:
    std::string value;

    void SetDefaults(const std::map<std::string, std::string>&) override {}
    void SetValueCheck(ValueCheck) override {}
    std::string GetValue(const std::string&) const override { return value; }
    void Fetch(std::function<void(FetchOutcome)>) override {}
    FetchInfo Info() const override { return {}; }
    void FetchAndActivate(std::function<void(FetchOutcome)>) override {}
};
