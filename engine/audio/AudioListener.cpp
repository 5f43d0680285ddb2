/*
 * Registers a listener with the running AudioSystem while it is enabled, and holds the volume and
 * pause values shared by all listeners.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine
{

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

// Removal is repeated here so that the system keeps no pointer to a destroyed listener even if
// OnDisable did not run.
AudioListener::~AudioListener()
{
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->RemoveListener(*this);
    }
}

void AudioListener::OnEnable()
{
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->AddListener(*this);
    }
}

void AudioListener::OnDisable()
{
    if (AudioSystem* system = AudioSystem::Current())
    {
        system->RemoveListener(*this);
    }
}

INK_REGISTER_COMPONENT(AudioListener)

} // namespace engine
