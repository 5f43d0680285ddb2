/*
 * Plays entries of AudioList by name: plain effects through the component's own shared source,
 * positioned effects through a new emitter object per play, and music through a new looping
 * object. Awake prepares this by publishing the player to GlobalAudioPlayer, finding the shared
 * source and taking the volumes from the settings. The level of each sound is the item's volume
 * times sfxVolume or musicVolume.
 */
#include "game/fighters/AudioPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/fighters/GameSettings.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/TimeToLive.h"

namespace game
{

namespace
{
/// Metres within which a positioned effect plays at full level: about the width of a fight.
constexpr float kPositionedMinDistance = 4.0f;

void LogMissing(const std::string& name)
{
    engine::DebugLog("no sfx found with name: " + name);
}

/// A source that plays only when told to: a re-activated object must not replay its sound.
engine::AudioSource* AddQuietSource(engine::GameObject& owner)
{
    auto* s = owner.AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    return s;
}
} // namespace

void AudioPlayer::Awake()
{
    GlobalAudioPlayer::audioPlayer = this;
    source = GetComponent<engine::AudioSource>();
    // When no settings load, both volumes keep the values they already have.
    if (const auto settings = GameSettings::Load())
    {
        musicVolume = settings->MusicVolume;
        sfxVolume = settings->SFXVolume;
    }
}

void AudioPlayer::playSFX(const std::string& name)
{
    bool found = false;
    for (const AudioItem& item : AudioList)
    {
        if (item.name != name)
        {
            continue;
        }
        // Set before the clip and source checks, so a known name that cannot play is not logged as
        // missing. The loop goes on afterwards, so every entry sharing the name plays.
        found = true;
        engine::AudioClip* clip = item.PickClip();
        engine::AudioSource* s = source.get();
        if (clip == nullptr || s == nullptr)
        {
            continue;
        }
        // The shared source's level applies to what it plays, so the item's level is set along with it.
        s->volume = item.volume * sfxVolume;
        s->loop = item.loop;
        s->PlayOneShot(clip);
    }
    if (!found)
    {
        LogMissing(name);
    }
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const engine::Vector3& worldPosition,
                                    engine::Transform* parent)
{
    bool found = false;
    for (AudioItem& item : AudioList)
    {
        if (item.name != name)
        {
            continue;
        }
        found = true;
        const float now = engine::Time::time();
        // With a MinTimeBetweenCall of 0.5 and a last play at 10.0, a call at 10.3 is dropped and
        // one at 10.6 goes through.
        if (now - item.lastTimePlayed < item.MinTimeBetweenCall)
        {
            return;
        }
        item.lastTimePlayed = now;
        engine::AudioClip* clip = item.PickClip();
        if (clip == nullptr)
        {
            continue;
        }
        engine::GameObject* emitter = engine::Engine::Get().CreateGameObject(name, parent);
        emitter->transform().SetPosition(worldPosition);
        engine::AudioSource* s = AddQuietSource(*emitter);
        s->clip = clip;
        s->spatialBlend = 1.0f;
        s->minDistance = kPositionedMinDistance;
        // Worked out once per play, so a later change of sfxVolume does not reach an emitter that
        // is already sounding.
        s->volume = item.volume * sfxVolume;
        s->loop = item.loop;
        s->Play();
        // A single play ends with its clip, so the clip's length becomes the emitter's LifeTime. A
        // looping sound has no such end and gets no limit.
        if (!item.loop)
        {
            emitter->AddComponent<TimeToLive>()->LifeTime = clip->length();
        }
    }
    if (!found)
    {
        LogMissing(name);
    }
}

void AudioPlayer::playSFXAtPosition(const std::string& name, const engine::Vector3& worldPosition)
{
    playSFXAtPosition(name, worldPosition, nullptr);
}

void AudioPlayer::playMusic(const std::string& name)
{
    engine::GameObject* music = engine::Engine::Get().CreateGameObject("Music");
    engine::AudioSource* s = AddQuietSource(*music);
    for (const AudioItem& item : AudioList)
    {
        // Music uses the first clip rather than a random variant. The empty test must precede
        // front(), which is undefined on an empty vector.
        if (item.name != name || item.clip.empty() || item.clip.front() == nullptr)
        {
            continue;
        }
        s->clip = item.clip.front();
        // Music loops whatever the item's own loop flag says.
        s->loop = true;
        s->volume = item.volume * musicVolume;
        s->Play();
    }
}

void AudioPlayer::Reflect(engine::TypeBuilder<AudioPlayer>& t)
{
    t.Field("AudioList", &AudioPlayer::AudioList)
        .Field("source", &AudioPlayer::source)
        .Field("musicVolume", &AudioPlayer::musicVolume)
        .Field("sfxVolume", &AudioPlayer::sfxVolume)
        .Operation("playSFX", &AudioPlayer::playSFX)
        .Operation("playMusic", &AudioPlayer::playMusic);
}

INK_REGISTER_COMPONENT(AudioPlayer)

} // namespace game
