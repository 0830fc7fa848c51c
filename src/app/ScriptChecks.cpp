/*
 * Compares what the game recorded (sounds, haptic ticks, ad requests, label texts) with what a
 * script expects, and words the failure. The sound, haptic and ad checks copy their record, clear
 * it and judge the copy, so a failed check uses the record up as well. Played and NotPlayed share
 * one record: a check for one sound also discards the plays of the others, and a second check
 * right after it finds none of them. The label checks read the screens through GameProbe and clear
 * no record.
 */
#include "app/ScriptChecks.h"

#include <algorithm>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "ads/AdsController.h"
#include "app/GameProbe.h"
#include "audio/AudioManager.h"
#include "core/VellGameManager.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/Haptics.h"

namespace {

// An unknown name has to fail by itself: a misspelt sound never plays, so NotPlayed would
// otherwise hold. Both callers ask before TakePlays, so such a failure leaves the record as it
// was.
bool IsSoundEntry(const std::string& name) {
    const std::span<const Sound> sounds = AudioManager::Instance().sounds;
    return std::any_of(sounds.begin(), sounds.end(), [&name](const Sound& s) { return s.name == name; });
}

// The plays since the last sound check, which this check consumes.
std::vector<platform::PlayedSound> TakePlays() {
    std::vector<platform::PlayedSound> plays = platform::AudioDevice::Played();
    platform::AudioDevice::ClearPlayed();
    return plays;
}

// "BG x1, 购买 x2", or "nothing", for a failure message.
std::string Heard(const std::vector<platform::PlayedSound>& plays) {
    // The map adds up plays by name and sorts them by name, so the message does not show the order
    // of playing.
    std::map<std::string, int> counts;
    for (const platform::PlayedSound& play : plays) ++counts[play.name];
    std::string heard;
    for (const auto& [name, count] : counts) heard += (heard.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return heard.empty() ? "nothing" : heard;
}

// The catalogue's names are data, shown as they are in every language.
bool IsUnitName(const std::string& text) {
    const PDItemData& units = VellGameManager::Instance().pDItemData;
    return std::any_of(units.Person.begin(), units.Person.end(), [&](const auto& u) { return u.Name == text; }) ||
           std::any_of(units.Dinosaur.begin(), units.Dinosaur.end(), [&](const auto& u) { return u.Name == text; });
}

// A label's text on one line of a failure message, its line breaks written as \n.
std::string OnOneLine(std::string text) {
    // Searching on from at + 2 skips the backslash and the n just written: with a break between a
    // and b, the break at 1 becomes two characters and the search goes on at 3, on b.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.replace(at, 1, "\\n");
    return text;
}

// A full record may have dropped its oldest entries: a count from it is not to be trusted.
std::string Overflowed(size_t kept, std::string_view what) {
    return "; the record is full at " + std::to_string(kept) + " " + std::string(what) +
           " and may have dropped older ones: check sooner";
}

}  // namespace

namespace ScriptChecks {

std::string Played(const std::string& name, std::optional<int> times) {
    if (!IsSoundEntry(name)) return "there is no sound entry \"" + name + "\"";
    const std::vector<platform::PlayedSound> plays = TakePlays();
    const bool full = plays.size() >= platform::AudioDevice::kKeptPlays;
    const auto count = std::count_if(plays.begin(), plays.end(), [&name](const auto& p) { return p.name == name; });
    // An exact count needs the whole record, so a full one fails it even when the numbers agree.
    // Without times one play is proof enough, whatever was dropped.
    const bool holds = times ? count == *times && !full : count > 0;
    if (holds) return "";
    return "expected the sound " + name + (times ? " played " + std::to_string(*times) + " times" : " played") +
           ", heard " + Heard(plays) + (full ? Overflowed(plays.size(), "plays") : "");
}

std::string NotPlayed(const std::string& name) {
    if (!IsSoundEntry(name)) return "there is no sound entry \"" + name + "\"";
    const std::vector<platform::PlayedSound> plays = TakePlays();
    const bool full = plays.size() >= platform::AudioDevice::kKeptPlays;
    const bool heard = std::any_of(plays.begin(), plays.end(), [&name](const auto& p) { return p.name == name; });
    // A full record cannot prove silence, since the play may be among the dropped ones; it fails
    // even when the name is not in it.
    if (!heard && !full) return "";
    return "expected no sound " + name + ", heard " + Heard(plays) + (full ? Overflowed(plays.size(), "plays") : "");
}

std::string Felt(int ticks) {
    const size_t felt = platform::Haptics::Triggered().size();
    platform::Haptics::ClearTriggered();
    const bool full = felt >= platform::Haptics::kKeptTriggers;
    // The cast keeps the value because the script's check admits only ticks of 0 or more.
    if (static_cast<size_t>(ticks) == felt && !full) return "";
    return "expected " + std::to_string(ticks) + " haptic ticks, felt " + std::to_string(felt) +
           (full ? Overflowed(felt, "ticks") : "");
}

std::string AdAsked(const std::string& format, const std::optional<std::string>& placement) {
    AdsController& ads = AdsController::Instance();
    const std::vector<AdRequest> requests = ads.Requested();
    ads.ClearRequested();
    const std::optional<AdsType> wanted = AdsTypeNamed(format);
    // One matching request is enough and further ones do not matter. Without a placement the
    // format alone decides.
    const bool asked = std::any_of(requests.begin(), requests.end(), [&](const AdRequest& r) {
        return r.format == wanted && (!placement || r.placement == *placement);
    });
    if (asked) return "";
    std::string found;
    for (const AdRequest& r : requests) {
        found += (found.empty() ? "" : ", ") + std::string(AdsTypeName(r.format)) + " " + r.placement;
    }
    return "expected an ad " + format + (placement ? " " + *placement : "") + " asked for, got " +
           (found.empty() ? "none" : found);
}

std::string LabelReads(const std::string& screenAndPath, const std::string& text) {
    std::string why;
    const std::optional<std::string> shown = GameProbe::LabelText(screenAndPath, why);
    if (!shown) return "expected " + screenAndPath + " to read \"" + text + "\": " + why;
    // Compared exactly, capitals and inner spaces included.
    if (*shown == text) return "";
    return "expected " + screenAndPath + " to read \"" + text + "\", it reads \"" + *shown + "\"";
}

std::string ShowsWords(const std::string& screen) {
    std::string why;
    const std::optional<std::vector<GameProbe::ShownLabel>> labels = GameProbe::ShownLabels(screen, why);
    if (!labels) return "expected the words of " + screen + ": " + why;
    const StringTable& words = VellGameManager::Instance().Strings;
    std::string strangers;
    for (const GameProbe::ShownLabel& label : *labels) {
        // The loop collects instead of stopping, so one failure lists each label that fits neither
        // the table nor a unit name, on a line of its own.
        if (!words.Shows(label.text) && !IsUnitName(label.text))
            strangers += "\n  " + label.where + ": \"" + OnOneLine(label.text) + "\"";
    }
    if (strangers.empty()) return "";
    return "labels on " + (screen.empty() ? std::string("the shown screens and the world") : screen) +
           " that are not words of " + words.ResourcePath() + ":" + strangers;
}

}  // namespace ScriptChecks
