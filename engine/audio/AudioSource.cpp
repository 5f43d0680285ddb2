/*
 * Turns play, stop and pause requests on a scene object into mixer voices, which it holds only as
 * ids. Play and PlayOneShot start voices through AudioSystem::StartVoice, which also lists the
 * source for per-frame updates. From then on the system clears ended voices and advances
 * mainElapsed, which time() turns into a clip position. Disabling and destroying both go through
 * Stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipStore.h"
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine
{

AudioSource::~AudioSource()
{
    // The system keeps raw pointers to sounding sources, so this one must leave the list before
    // its memory goes. Without a running system there is no list to leave.
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->Forget(*this);
    }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t)
{
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
}

void AudioSource::Play()
{
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || !isActiveAndEnabled())
    {
        return;
    }
    // Only the main voice is stopped; one-shots carry on. Clearing the id here also means the
    // early return for a missing clip leaves no stale voice behind.
    if (main.id != kNoVoice)
    {
        system->Mixer().Stop(main.id);
        main = {};
    }
    mainElapsed = 0.0f;
    isPaused = false;
    if (clip == nullptr)
    {
        return;
    }
    // Rate, length and loop flag are copied at the start, so editing pitch, clip or loop later
    // doesn't upset time() for the voice already playing.
    mainRate = AudioClipStore::EffectivePitch(pitch);
    mainLength = clip->Length();
    mainLoops = loop;
    main.id = system->StartVoice(*this, *clip, loop, 1.0f);
    // One-shots that were held by a pause go on with the new main clip.
    system->Refresh(*this);
}

void AudioSource::Stop()
{
    AudioSystem* system = AudioSystem::Current();
    if (system != nullptr)
    {
        if (main.id != kNoVoice)
        {
            system->Mixer().Stop(main.id);
        }
        for (const SourceVoice& shot : oneShots)
        {
            system->Mixer().Stop(shot.id);
        }
        // Stop the voices first, then leave the list, then drop the ids: DropVoices clears the ids
        // the mixer needs.
        system->Forget(*this);
    }
    DropVoices();
}

void AudioSource::DropVoices()
{
    main = {};
    oneShots.clear();
    mainElapsed = 0.0f;
    isPaused = false;
}

void AudioSource::Pause()
{
    isPaused = true;
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->Refresh(*this);
    }
}

void AudioSource::UnPause()
{
    isPaused = false;
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->Refresh(*this);
    }
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale)
{
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || oneShotClip == nullptr || !isActiveAndEnabled())
    {
        return;
    }
    // NaN, infinite and negative scales become 0, so the shot still takes a voice but is silent.
    // Scales above 1 are kept.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    const VoiceId id = system->StartVoice(*this, *oneShotClip, false, scale);
    if (id != kNoVoice)
    {
        // Recorded as not paused because a new voice starts running; the Refresh that follows then
        // holds it if the source or the listener is paused.
        oneShots.push_back({id, scale, false});
        system->Refresh(*this);
    }
}

bool AudioSource::isPlaying() const
{
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || isPaused)
    {
        return false;
    }
    const AudioMixer& mixer = system->Mixer();
    if (main.id != kNoVoice && mixer.IsPlaying(main.id))
    {
        return true;
    }
    // Each id is checked with the mixer because ended shots stay in the list until the next Tick.
    return std::any_of(oneShots.begin(), oneShots.end(), [&](const SourceVoice& v) { return mixer.IsPlaying(v.id); });
}

float AudioSource::time() const
{
    if (main.id == kNoVoice || mainLength <= 0.0f)
    {
        return 0.0f;
    }
    // Real seconds times rate give clip seconds: 3 s at rate 2 is position 6, which in a 4 s clip
    // reads as 2 when looping and 4 when not.
    const float position = mainElapsed * mainRate;
    return mainLoops ? std::fmod(position, mainLength) : std::min(position, mainLength);
}

void AudioSource::OnEnable()
{
    if (playOnAwake && clip != nullptr)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}

INK_REGISTER_COMPONENT(AudioSource)

} // namespace engine
