#pragma once
// The engine's sound: owns the mixer backend (silent null backend by default, the device once
// UseDeviceBackend succeeds) and the clip store, and each frame lets time pass for the sources that play
// and sets their volume and pan from where they are relative to the listener. One per Engine, installed
// automatically; components reach it through AudioSystem::Current().

#include "engine/audio/AudioClipStore.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class AudioSource;
class AudioListener;
class NullAudioBackend;

class AudioSystem : public EngineSystem
{
public:
    /// Reads clips from the running engine's content folder.
    AudioSystem();
    explicit AudioSystem(const std::string& contentRoot);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The running engine's audio system, or nullptr when there is no engine or it runs without systems.
    [[nodiscard]] static AudioSystem* Current();

    /// Switches to the sound device; when none opens, logs one line and stays on the null backend (false).
    /// Meant for start-up: one-shots playing at the switch end, looping main clips start again.
    bool UseDeviceBackend();
    [[nodiscard]] AudioMixer& Mixer() { return *mixer; }
    /// The null backend while it is in use (headless runs, no device), else nullptr.
    [[nodiscard]] NullAudioBackend* NullBackend() const;

    /// The clip of that name (see AudioClipStore::Get).
    [[nodiscard]] AudioClip* Clip(std::string_view name, bool reportMissing = true)
    {
        return store.Get(name, reportMissing);
    }
    /// Adds a clip made in code so sources and content can use it by name.
    AudioClip* AddClip(AudioClip clip) { return store.Add(std::move(clip)); }
    [[nodiscard]] AudioClipStore& Clips() { return store; }

    /// The listener positional sources are heard from, or nullptr.
    [[nodiscard]] AudioListener* ActiveListener() const;

    /// Frame start: the real time since the last frame passes for the mixer and the playing sources.
    void OnInput() override;
    /// After LateUpdate, when every object has moved: listener level, then each source's volume and pan.
    void OnRender() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Mix
    {
        float gain = 1.0f; // before a voice's own volume scale
        float pan = 0.0f;
    };

    [[nodiscard]] Mix MixOf(const AudioSource& source) const;
    /// Starts a voice for the source at its current level and pan; kNoVoice when the mixer is full.
    VoiceId StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float volumeScale);
    /// Re-applies level, pan and pause to every voice of the source.
    void Refresh(AudioSource& source);
    /// Holds or releases the source's voices after its own pause and the listener's.
    void ApplyPause(AudioSource& source);
    /// Drops voices that have ended and moves the main clip's clock; false once nothing of it plays.
    bool Tick(AudioSource& source, float dt);
    void Forget(const AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);
    void SyncListenerLevels();

    std::unique_ptr<AudioMixer> mixer;
    AudioClipStore store;
    std::vector<AudioSource*> sounding;    // sources with at least one voice; each removes itself
    std::vector<AudioListener*> listeners; // enabled listeners in the order they were enabled
};

} // namespace engine
