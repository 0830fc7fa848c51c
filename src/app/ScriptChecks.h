#pragma once
#include <optional>
#include <string>
#include <string_view>

// The script's checks of what a player hears, feels, is shown as ads and reads. Each reads the
// game's own record (the audio device's plays, the haptic triggers, the ad controller's requests,
// the labels) and returns an empty text when the check holds, else what was expected and found.
// The sound, haptic and ad checks consume their record, so the next check of the kind counts
// from there.
namespace ScriptChecks {

// The sound entry `name` played `times` times, or at least once without `times`.
std::string Played(const std::string& name, std::optional<int> times);
// The sound entry `name` did not play.
std::string NotPlayed(const std::string& name);
// Exactly `ticks` haptic triggers.
std::string Felt(int ticks);
// An ad of `format` was asked for, by `placement` when one is given.
std::string AdAsked(const std::string& format, const std::optional<std::string>& placement);
// The label at "SCREEN/PATH" shows `text`.
std::string LabelReads(const std::string& screenAndPath, const std::string& text);
// Every label drawn on the open screen `screen` (on everything shown when empty) shows words of
// the player's table or a unit's name from the catalogue; a failure names each other label.
std::string ShowsWords(const std::string& screen);

}  // namespace ScriptChecks
