#pragma once
#include <iosfwd>
#include <string>

#include "app/PointerDriver.h"
#include "app/Script.h"

class HeadlessHost;

// Plays a checked script against the headless host, one command at a time.
class ScriptRunner {
public:
    ScriptRunner(HeadlessHost& host, std::ostream& out) : host_(host), pointer_(host), out_(out) {}
    // Runs every command; returns 0, or 1 at the first failed expectation (after saying why).
    int Run(const Script& script);

private:
    // Empty when the command succeeded, else the reason it failed.
    std::string Execute(const ScriptCommand& command);
    std::string Expect(const ScriptCommand& command);
    std::string Until(const ScriptCommand& command);
    void Set(const std::string& key, const std::string& value);
    void Ads(const std::string& what, const std::string& how);

    HeadlessHost& host_;
    PointerDriver pointer_;
    std::ostream& out_;
};
