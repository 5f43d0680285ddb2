#pragma once
// A headless engine on the null backend, with the class-wide listener switches reset around each test,
// and helpers for silent clips of exact lengths (the null backend only counts time).

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine
{

struct AudioEngineFixture : ::testing::Test
{
    static constexpr float kFrame = 0.05f; // real seconds per test frame: round numbers for clip lengths

    std::unique_ptr<Engine> engine;
    AudioSystem* audio = nullptr;
    NullAudioBackend* mixer = nullptr;

    void SetUp() override
    {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
        engine = std::make_unique<Engine>(EngineOptions{INK_CONTENT_DIR, kFrame, 1});
        audio = engine->GetSystem<AudioSystem>();
        ASSERT_NE(audio, nullptr) << "the audio system installs itself into every engine";
        mixer = audio->NullBackend();
        ASSERT_NE(mixer, nullptr) << "headless engines start on the null backend";
    }

    void TearDown() override
    {
        engine.reset();
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }

    AudioClip* Silent(const std::string& name, float seconds)
    {
        return audio->AddClip(
            AudioClip(name, 1, std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.0f)));
    }

    /// A source on a new object at `position`; playOnAwake is off so tests start it themselves.
    AudioSource* MakeSource(const std::string& name, AudioClip* clip, const Vector3& position = Vector3(0.0f))
    {
        GameObject* go = engine->CreateGameObject(name);
        go->transform().SetPosition(position);
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clip;
        return source;
    }
};

} // namespace engine
