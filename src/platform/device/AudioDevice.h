#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One start of a source, as the game asked for it.
struct PlayedSound {
    std::string name;
    float gain;
    float pitch;
    size_t source;
};

enum class SourceState { Initial, Playing, Paused, Stopped };

// The game's sound output: OpenAL sources on the default device when one opens, else silent
// sources that keep the same state. Either way every start is recorded. Main thread only.
class AudioDevice {
public:
    using SourceId = size_t;

    // The process's device, opened on first use.
    static AudioDevice& Instance();
    // The device if it was opened and not yet torn down at exit, else none.
    static AudioDevice* Existing();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when sound reaches a real output device.
    bool IsAudible() const { return context_ != nullptr; }

    // A new source, stopped, gain 1, pitch 1, no clip; `name` labels its plays.
    SourceId CreateSource(std::string name);
    // Stops and frees the source; the id is not handed out again.
    void DeleteSource(SourceId source);
    // Loads a WAV file as the source's clip (files shared between sources load once); throws
    // DataError naming the file when it cannot be played.
    void SetClip(SourceId source, const std::filesystem::path& wavFile);
    void SetLoop(SourceId source, bool loop);
    void SetGain(SourceId source, float gain);
    void SetPitch(SourceId source, float pitch);
    float Gain(SourceId source) const;
    float Pitch(SourceId source) const;

    // Starts from the beginning of the clip, also when playing or paused, and records it.
    void Play(SourceId source);
    void Pause(SourceId source);
    void Stop(SourceId source);
    SourceState State(SourceId source) const;
    size_t SourceCount() const { return sources_.size(); }

    // The last starts since the last ClearPlayed (at most kKeptPlays), oldest first.
    static std::vector<PlayedSound> Played();
    static constexpr size_t kKeptPlays = 256;
    static void ClearPlayed();

private:
    struct Source {
        std::string name;
        unsigned int alSource = 0;
        float gain = 1.0f;
        float pitch = 1.0f;
        SourceState state = SourceState::Initial;
    };

    AudioDevice();
    Source* Find(SourceId source);
    const Source* Find(SourceId source) const;
    // The AL buffer holding a WAV file (1 without a device); throws DataError when it cannot be played.
    unsigned int Buffer(const std::filesystem::path& wavFile);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<SourceId, Source> sources_;
    std::map<std::filesystem::path, unsigned int> buffers_;
    SourceId nextId_ = 0;
};

}  // namespace platform
