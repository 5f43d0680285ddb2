/*
 * Simulates playback with bookkeeping alone. Play enters a voice in a map under a fresh id, the
 * setters change that entry, and Advance moves its clock and erases it when a one-shot ends. A
 * voice is playing exactly as long as it is in the map, so a paused voice still counts. Ids that
 * are no longer in the map are ignored or give an empty or zero result. Music is kept apart from
 * the voices, so StopAll does not touch it.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine
{

VoiceId NullAudioBackend::Play(const AudioClip& clip, float volume, float pan, bool loop)
{
    // When all voices are taken the new sound is refused; no running voice is cut off. A refused
    // call uses up no id.
    if (clip.FrameCount() == 0 || static_cast<int>(voices.size()) >= kMaxVoices)
    {
        return kNoVoice;
    }
    const VoiceId id = nextVoice++;
    voices[id] = NullVoice{
        clip.Name(), clip.Id(), clip.Length(), 0.0f, std::clamp(volume, 0.0f, 1.0f), std::clamp(pan, -1.0f, 1.0f),
        loop,        false};
    return id;
}

void NullAudioBackend::Stop(VoiceId voice)
{
    voices.erase(voice);
}

void NullAudioBackend::StopAll()
{
    voices.clear();
}

void NullAudioBackend::SetVoiceVolume(VoiceId voice, float volume)
{
    if (auto it = voices.find(voice); it != voices.end())
    {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void NullAudioBackend::SetVoicePan(VoiceId voice, float pan)
{
    if (auto it = voices.find(voice); it != voices.end())
    {
        it->second.pan = std::clamp(pan, -1.0f, 1.0f);
    }
}

void NullAudioBackend::SetVoicePaused(VoiceId voice, bool paused)
{
    if (auto it = voices.find(voice); it != voices.end())
    {
        it->second.paused = paused;
    }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const
{
    return voices.contains(voice);
}

void NullAudioBackend::PlayMusic(const AudioClip& clip, float volume)
{
    // An empty clip stops the current track rather than leaving it running.
    if (clip.FrameCount() == 0)
    {
        music.reset();
        return;
    }
    music = NullVoice{clip.Name(), clip.Id(), clip.Length(), 0.0f, std::clamp(volume, 0.0f, 1.0f), 0.0f, true, false};
}

void NullAudioBackend::StopMusic()
{
    music.reset();
}

void NullAudioBackend::Advance(float dt)
{
    if (dt <= 0.0f)
    {
        return;
    }
    for (auto it = voices.begin(); it != voices.end();)
    {
        NullVoice& v = it->second;
        if (v.paused)
        {
            ++it;
            continue;
        }
        v.elapsed += dt;
        // Only one-shots end here. A loop wraps below: at 0.4 s of a 0.5 s clip, a dt of 0.25
        // gives 0.65 and leaves 0.15. A one-shot that gets past this test is still shorter than
        // its clip, so the fmod does not change it.
        if (v.elapsed >= v.length && !v.loop)
        {
            it = voices.erase(it);
            continue;
        }
        v.elapsed = std::fmod(v.elapsed, v.length);
        ++it;
    }
    if (music)
    {
        music->elapsed = std::fmod(music->elapsed + dt, music->length);
    }
}

std::optional<NullVoice> NullAudioBackend::Voice(VoiceId voice) const
{
    auto it = voices.find(voice);
    return it == voices.end() ? std::nullopt : std::optional<NullVoice>(it->second);
}

std::vector<std::string> NullAudioBackend::PlayingClipNames() const
{
    std::vector<std::string> names;
    for (const auto& [id, v] : voices)
    {
        names.push_back(v.clipName);
    }
    return names;
}

float NullAudioBackend::EffectiveVolume(VoiceId voice) const
{
    auto it = voices.find(voice);
    return it == voices.end() ? 0.0f : it->second.volume * SfxGain();
}

float NullAudioBackend::EffectiveMusicVolume() const
{
    return music ? music->volume * MusicGain() : 0.0f;
}

} // namespace engine
