/*
 * Looks clips up through the running AudioSystem and converts clip fields to and from their names
 * in content files; with no system running, lookups give null.
 */
#include "engine/audio/AudioClips.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine
{

AudioClip* AudioClips::Get(std::string_view name)
{
    AudioSystem* system = AudioSystem::Current();
    return system != nullptr ? system->Clip(name) : nullptr;
}

bool FieldCodec<AudioClip*>::Read(const Json& v, AudioClip*& out, LoadContext& ctx)
{
    if (v.is_null())
    {
        out = nullptr;
        return true;
    }
    if (!v.is_string())
    {
        return ctx.Fail("expected a sound clip name or null, got " + std::string(v.type_name()));
    }
    const std::string name = v.get<std::string>();
    AudioSystem* system = AudioSystem::Current();
    out = system != nullptr ? system->Clip(name, false) : nullptr;
    // The warning is written here because ctx knows the file, object and field, which the lookup
    // is not given.
    if (out == nullptr)
    {
        // A missing sound is not worth failing a level over: the field stays empty and plays nothing.
        Log::Warning("audio", ctx.file + ": " + ctx.objectPath + ": field '" + ctx.field + "': unknown sound clip \"" +
                                  name + "\"");
    }
    return true;
}

Json FieldCodec<AudioClip*>::Write(AudioClip* const& v, SaveContext&)
{
    // A field that Read left empty is written as null, so saving does not bring back the unknown
    // name.
    return v != nullptr ? Json(v->Name()) : Json(nullptr);
}

} // namespace engine
