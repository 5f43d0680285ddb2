#pragma once
// A sound emitter on a scene object: one main clip (Play/Stop/Pause, optionally looping) plus any number
// of overlapping one-shots. A positional source (spatialBlend > 0) gets quieter with its distance from the
// AudioListener and sits left or right of it; the AudioSystem updates that every frame. Only a source that
// is enabled on an active object makes sound: playing an inactive one does nothing, and disabling or
// destroying a source stops everything it plays.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace engine
{

class AudioSystem;

class AudioSource : public Behaviour
{
    INK_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr;  ///< the main clip; named in content files, owned by the engine's clip store
    float volume = 1.0f;        ///< 0..1
    float pitch = 1.0f;         ///< playback rate (speed and pitch), 0.1..3; read when a clip starts
    bool loop = false;          ///< read when the main clip starts
    bool playOnAwake = true;    ///< play the main clip every time the source becomes active and enabled
    bool mute = false;          ///< keeps playing, silently
    float spatialBlend = 0.0f;  ///< 0 flat, 1 fully positional
    float minDistance = 1.0f;   ///< world units within which a positional source is at full volume
    float maxDistance = 500.0f; ///< world units beyond which it is silent

    AudioSource() = default;
    ~AudioSource() override;

    /// Starts the main clip from its beginning (restarting it if it plays). Nothing happens without a clip
    /// or when the source is not active and enabled.
    void Play();
    /// Stops the main clip and every one-shot of this source.
    void Stop();
    /// Holds the main clip and the one-shots where they are; UnPause (or Stop, or Play) ends the pause.
    void Pause();
    void UnPause();
    /// Plays `oneShotClip` once over whatever the source plays, at volume × volumeScale. A null clip or an
    /// inactive source plays nothing.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);

    /// True while the main clip or a one-shot sounds; false while paused.
    [[nodiscard]] bool isPlaying() const;
    /// Position in the main clip in seconds of the clip (0 when it is not playing).
    [[nodiscard]] float time() const;
    /// The main clip's voice in the mixer, kNoVoice when it does not play; for tests and tools.
    [[nodiscard]] VoiceId Voice() const { return main.id; }

    static void Reflect(TypeBuilder<AudioSource>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    struct SourceVoice
    {
        VoiceId id = kNoVoice;
        float volumeScale = 1.0f;
        bool isPaused = false; // the pause state last given to the mixer
    };

    /// Forgets every voice without telling the mixer (the mixer they belonged to is gone).
    void DropVoices();

    SourceVoice main;
    std::vector<SourceVoice> oneShots;
    float mainElapsed = 0.0f; // real seconds the main clip has played
    float mainRate = 1.0f;    // the pitch it started with
    float mainLength = 0.0f;  // seconds of the unpitched clip
    bool mainLoops = false;
    bool isPaused = false;
};

} // namespace engine
