/*
 * Gives each entry of the sound table its own device source, then plays, pauses and stops sounds
 * by looking up their names. InitAudio must run first, as until then the table is empty and the
 * switch off. The switch holds back plays only, so a sound can still be paused or stopped while it
 * is off.
 */
#include "audio/AudioManager.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"

namespace {

// `base` × (1 + a), a uniform in [−variance/2, +variance/2].
float Varied(float base, float variance) {
    // A variance of 0.2 scales the base by 0.9 to 1.1.
    return base * (1.0f + platform::Engine::Current().Rng().Range(-variance / 2.0f, variance / 2.0f));
}

}  // namespace

AudioManager::~AudioManager() {
    platform::AudioDevice* device = platform::AudioDevice::Existing();
    if (device == nullptr) return;
    for (const Sound& entry : sounds) device->DeleteSource(entry.source);
}

void AudioManager::InitAudio() {
    isOpen = true;
    // The device's one listener hears every source; there is no listener object to add.
    platform::AudioDevice& device = platform::AudioDevice::Instance();
    audioData_ = AudioData::Load();
    // A view into audioData_, not a copy: resizing or replacing that vector later would leave it
    // dangling.
    sounds = audioData_.sounds;
    for (Sound& entry : sounds) {
        entry.source = device.CreateSource(entry.name);
        // AudioData checked that the clip exists.
        device.SetClip(entry.source, *platform::Resources::Find(entry.clip, ".wav"));
        device.SetLoop(entry.source, entry.loop);
        // No output group to give: mixerGroup is left empty, the device's default output.
    }
}

void AudioManager::Play(std::string_view sound) {
    if (!isOpen) return;
    Sound* entry = Find(sound);
    if (entry == nullptr) return;
    platform::AudioDevice& device = platform::AudioDevice::Instance();
    // Level and pitch are set before the start, so the sound has them from its first sample.
    device.SetGain(entry->source, Varied(entry->volume, entry->volumeVariance));
    device.SetPitch(entry->source, Varied(entry->pitch, entry->pitchVariance));
    Play(entry->source);
}

void AudioManager::Play(platform::AudioDevice::SourceId _tran) {
    if (!isOpen) return;
    platform::AudioDevice::Instance().Play(_tran);
}

void AudioManager::Pause(std::string_view sound) {
    if (Sound* entry = Find(sound)) platform::AudioDevice::Instance().Pause(entry->source);
}

void AudioManager::Stop(std::string_view sound) {
    if (Sound* entry = Find(sound)) platform::AudioDevice::Instance().Stop(entry->source);
}

// The switch itself is not changed here: with isOpen false, passing true plays nothing, while
// false still pauses.
void AudioManager::SetSound(bool mute) {
    if (mute) {
        Play("BG");
    } else {
        Pause("BG");
    }
}

Sound* AudioManager::Find(std::string_view sound) {
    for (Sound& entry : sounds) {
        if (entry.name == sound) return &entry;
    }
    // An unknown name costs only this warning, as callers check for null and do nothing.
    platform::Log::Warning("Sound: {} not found!", sound);
    return nullptr;
}
