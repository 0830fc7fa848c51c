/*
 * Keeps a map of sources with the name, gain, pitch and state the game gave them, and passes
 * changes on to OpenAL when a device opened. Without one the same calls work on the map alone, so
 * callers need not ask which case they are in. Calls that take an id look the source up first and
 * change nothing for an unknown one. Each start also goes into a ring of plays that belongs to the
 * process, not to the device object.
 */
#include "platform/device/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/base/Log.h"
#include "platform/base/RingBuffer.h"
#include "platform/device/PcmClip.h"

namespace platform {
namespace {

// A long run plays without end; only the latest starts are of use to tests and scripts.
RingBuffer<PlayedSound> played(AudioDevice::kKeptPlays);
// Sources may be released by objects that outlive the device at exit.
AudioDevice* existing = nullptr;

// The samples are taken as 16 bits each, and any channel count other than 1 as stereo.
ALenum FormatOf(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

AudioDevice& AudioDevice::Instance() {
    static AudioDevice device;
    return device;
}

AudioDevice* AudioDevice::Existing() { return existing; }

AudioDevice::AudioDevice() {
    // Set even when opening fails below, so Existing also returns a silent device.
    existing = this;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // No sound card: the game goes on silently.
        Log::Warning("AudioDevice: no audio output device opened; sound is silent");
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
        return;
    }
    // Stored only after full success, so a non-null context_ means that a context was made
    // current.
    device_ = device;
    context_ = context;
}

AudioDevice::~AudioDevice() {
    // Cleared first, so that an object destroyed later finds no device through Existing.
    existing = nullptr;
    if (context_ == nullptr) return;
    // Sources go before buffers, because OpenAL does not delete a buffer that a source still
    // holds. Both need the context, which therefore goes after them.
    for (auto& [id, source] : sources_) alDeleteSources(1, &source.alSource);
    for (auto& [path, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

AudioDevice::SourceId AudioDevice::CreateSource(std::string name) {
    Source source{std::move(name)};
    if (IsAudible()) alGenSources(1, &source.alSource);
    // Ids count up and are not reused, so an id kept after DeleteSource does not reach a newer
    // source.
    const SourceId id = nextId_++;
    sources_.emplace(id, std::move(source));
    return id;
}

void AudioDevice::DeleteSource(SourceId source) {
    const auto found = sources_.find(source);
    if (found == sources_.end()) return;
    if (IsAudible()) {
        alSourceStop(found->second.alSource);
        alDeleteSources(1, &found->second.alSource);
    }
    sources_.erase(found);
}

// Buffers are cached by path and stay until the device is destroyed. The file is loaded even
// without a device, so a bad one throws in both cases, and it leaves no cache entry.
unsigned int AudioDevice::Buffer(const std::filesystem::path& wavFile) {
    if (const auto cached = buffers_.find(wavFile); cached != buffers_.end()) return cached->second;
    const PcmClip pcm = PcmClip::LoadWav(wavFile);
    // Silent sources only need to know that the clip is sound.
    ALuint buffer = 1;
    if (IsAudible()) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, FormatOf(pcm.channels), pcm.bytes.data(), static_cast<ALsizei>(pcm.bytes.size()),
                     pcm.rate);
    }
    buffers_.emplace(wavFile, buffer);
    return buffer;
}

void AudioDevice::SetClip(SourceId source, const std::filesystem::path& wavFile) {
    Source* target = Find(source);
    if (target == nullptr) return;
    const unsigned int buffer = Buffer(wavFile);
    if (IsAudible()) alSourcei(target->alSource, AL_BUFFER, static_cast<ALint>(buffer));
}

void AudioDevice::SetLoop(SourceId source, bool loop) {
    if (Source* target = Find(source); target != nullptr && IsAudible()) {
        alSourcei(target->alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioDevice::SetGain(SourceId source, float gain) {
    if (Source* target = Find(source)) {
        target->gain = gain;
        if (IsAudible()) alSourcef(target->alSource, AL_GAIN, gain);
    }
}

void AudioDevice::SetPitch(SourceId source, float pitch) {
    if (Source* target = Find(source)) {
        target->pitch = pitch;
        if (IsAudible()) alSourcef(target->alSource, AL_PITCH, pitch);
    }
}

float AudioDevice::Gain(SourceId source) const {
    const Source* target = Find(source);
    return target != nullptr ? target->gain : 0.0f;
}

float AudioDevice::Pitch(SourceId source) const {
    const Source* target = Find(source);
    return target != nullptr ? target->pitch : 0.0f;
}

void AudioDevice::Play(SourceId source) {
    Source* target = Find(source);
    if (target == nullptr) return;
    if (IsAudible()) {
        // A paused source would resume where it stopped; a start is always from the top.
        alSourceRewind(target->alSource);
        alSourcePlay(target->alSource);
    }
    target->state = SourceState::Playing;
    // Recorded with or without a device, with the gain and pitch of this moment; later changes do
    // not alter the entry. All four fields are set, so nothing remains of what the slot held
    // before.
    played.Push([&](PlayedSound& slot) {
        slot.name.assign(target->name);
        slot.gain = target->gain;
        slot.pitch = target->pitch;
        slot.source = source;
    });
}

void AudioDevice::Pause(SourceId source) {
    Source* target = Find(source);
    if (target == nullptr) return;
    if (IsAudible()) alSourcePause(target->alSource);
    // Only a playing source becomes paused, as in OpenAL, where pausing any other has no effect.
    if (target->state == SourceState::Playing) target->state = SourceState::Paused;
}

void AudioDevice::Stop(SourceId source) {
    Source* target = Find(source);
    if (target == nullptr) return;
    if (IsAudible()) alSourceStop(target->alSource);
    target->state = SourceState::Stopped;
}

SourceState AudioDevice::State(SourceId source) const {
    const Source* target = Find(source);
    if (target == nullptr) return SourceState::Stopped;
    // Without a device nothing plays a clip to its end, so a started source stays Playing until
    // Pause or Stop. With one, OpenAL is asked, which also tells when a clip has run out.
    if (!IsAudible()) return target->state;
    ALint state = AL_INITIAL;
    alGetSourcei(target->alSource, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_PLAYING: return SourceState::Playing;
        case AL_PAUSED: return SourceState::Paused;
        case AL_STOPPED: return SourceState::Stopped;
        default: return SourceState::Initial;
    }
}

AudioDevice::Source* AudioDevice::Find(SourceId source) {
    const auto found = sources_.find(source);
    return found != sources_.end() ? &found->second : nullptr;
}

const AudioDevice::Source* AudioDevice::Find(SourceId source) const {
    const auto found = sources_.find(source);
    return found != sources_.end() ? &found->second : nullptr;
}

std::vector<PlayedSound> AudioDevice::Played() { return played.Entries(); }

void AudioDevice::ClearPlayed() { played.Clear(); }

}  // namespace platform
