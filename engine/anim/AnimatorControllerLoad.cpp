// Reading and checking controller files. Every problem stops the load with one message that names the file and
// the field path (for example "Fighter.json: states[3].transitions[1].to: no state named \"Wlak\"").

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace engine
{
namespace
{
using Json = nlohmann::json;

// Key times may sit a hair past the clip's end from rounding in hand-written files.
constexpr float KeyTimeSlackS = 1e-4f;
constexpr float DefaultFadeS = 0.1f;

struct LoadFailure
{
    std::string field;
    std::string problem;
    /// The clip file the field is in; empty for the controller file itself.
    std::string file;
};

[[noreturn]] void Fail(const std::string& field, const std::string& problem)
{
    throw LoadFailure{field, problem, {}};
}

// Clip files are named relative to the controller's folder and must stay inside it.
bool IsSafeRelativePath(const std::string& name)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute() || path.has_root_name())
    {
        return false;
    }
    for (const auto& part : path)
    {
        if (part == "..")
        {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
    {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Json ParseJson(std::string_view text)
{
    try
    {
        return Json::parse(text.begin(), text.end());
    }
    catch (const Json::parse_error& error)
    {
        Fail("<document>", std::string("not valid JSON: ") + error.what());
    }
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

std::string Join(const std::string& path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, std::size_t i)
{
    return path + "[" + std::to_string(i) + "]";
}

void RequireObject(const Json& value, const std::string& path, std::initializer_list<std::string_view> allowed)
{
    if (!value.is_object())
    {
        Fail(path.empty() ? "<document>" : path, "expected an object");
    }
    for (const auto& item : value.items())
    {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
        {
            Fail(Join(path, item.key()), "unknown field");
        }
    }
}

const Json* Optional(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& Required(const Json& object, std::string_view key, const std::string& path)
{
    const Json* value = Optional(object, key);
    if (value == nullptr)
    {
        Fail(Join(path, key), "missing");
    }
    return *value;
}

std::string ReadName(const Json& value, const std::string& path)
{
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
    {
        Fail(path, "expected a non-empty string");
    }
    return value.get<std::string>();
}

float ReadNumber(const Json& value, const std::string& path)
{
    if (!value.is_number())
    {
        Fail(path, "expected a number");
    }
    return value.get<float>();
}

bool ReadBool(const Json& value, const std::string& path)
{
    if (!value.is_boolean())
    {
        Fail(path, "expected true or false");
    }
    return value.get<bool>();
}

const Json& ReadArray(const Json& value, const std::string& path)
{
    if (!value.is_array())
    {
        Fail(path, "expected an array");
    }
    return value;
}

// A key is [seconds, x, y, z].
std::pair<float, glm::vec3> ReadKey(const Json& value, const std::string& path, float clipLength)
{
    if (!value.is_array() || value.size() != 4)
    {
        Fail(path, "expected [time, x, y, z]");
    }
    const float time = ReadNumber(value[0], Index(path, 0));
    if (time < 0.0f || time > clipLength + KeyTimeSlackS)
    {
        Fail(Index(path, 0),
             "time " + std::to_string(time) + " is outside the clip's 0.." + std::to_string(clipLength));
    }
    return {std::min(time, clipLength),
            glm::vec3(ReadNumber(value[1], Index(path, 1)), ReadNumber(value[2], Index(path, 2)),
                      ReadNumber(value[3], Index(path, 3)))};
}
} // namespace

class AnimatorControllerReader
{
public:
    AnimatorControllerReader(AnimatorController& target, std::filesystem::path folder)
        : controller(target), baseFolder(std::move(folder))
    {
    }

    void Read(const Json& doc)
    {
        RequireObject(doc, "", {"parameters", "clipFiles", "clips", "states", "defaultState", "anyState"});
        ReadParameters(Required(doc, "parameters", ""));
        if (const Json* files = Optional(doc, "clipFiles"))
        {
            ReadClipFiles(*files);
        }
        if (const Json* clips = Optional(doc, "clips"))
        {
            ReadClips(*clips);
        }
        if (controller.clips.empty())
        {
            Fail("clips", "a controller needs at least one clip, in \"clips\" or \"clipFiles\"");
        }
        const Json& states = ReadArray(Required(doc, "states", ""), "states");
        if (states.empty())
        {
            Fail("states", "a controller needs at least one state");
        }
        // States first by name, so transitions may point at states declared after them.
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            ReadStateHeader(states[i], Index("states", i));
        }
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            ReadTransitions(states[i], Index("states", i), controller.states[i].transitions, false);
        }
        ReadTransitions(doc, "", controller.anyStateTransitions, true);
        controller.defaultState = 0;
        if (const Json* name = Optional(doc, "defaultState"))
        {
            const std::string stateName = ReadName(*name, "defaultState");
            controller.defaultState = controller.FindState(stateName);
            if (controller.defaultState < 0)
            {
                Fail("defaultState", "no state named " + Quoted(stateName));
            }
        }
    }

private:
    AnimatorController& controller;
    std::filesystem::path baseFolder;

    void ReadClipFiles(const Json& files)
    {
        ReadArray(files, "clipFiles");
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            const std::string field = Index("clipFiles", i);
            const std::string name = ReadName(files[i], field);
            if (!IsSafeRelativePath(name))
            {
                Fail(field,
                     "clip files are named relative to the controller's folder, without \"..\": " + Quoted(name));
            }
            const std::string path = (baseFolder / name).string();
            const std::optional<std::string> text = ReadWholeFile(path);
            if (!text)
            {
                Fail(field, "missing or unreadable clip file " + Quoted(path));
            }
            try
            {
                const Json doc = ParseJson(*text);
                RequireObject(doc, "", {"clips"});
                ReadClips(Required(doc, "clips", ""));
            }
            catch (LoadFailure& failure)
            {
                if (failure.file.empty())
                {
                    failure.file = path;
                }
                throw;
            }
        }
    }

    void ReadParameters(const Json& list)
    {
        ReadArray(list, "parameters");
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const std::string path = Index("parameters", i);
            const Json& item = list[i];
            RequireObject(item, path, {"name", "type", "default"});
            AnimatorParameter parameter;
            parameter.name = ReadName(Required(item, "name", path), Join(path, "name"));
            const std::string type = ReadName(Required(item, "type", path), Join(path, "type"));
            const Json* value = Optional(item, "default");
            if (type == "trigger")
            {
                parameter.type = AnimatorParameterType::Trigger;
                if (value != nullptr)
                {
                    Fail(Join(path, "default"), "a trigger has no default");
                }
            }
            else if (type == "bool")
            {
                parameter.type = AnimatorParameterType::Bool;
                parameter.defaultBool = value != nullptr && ReadBool(*value, Join(path, "default"));
            }
            else if (type == "float")
            {
                parameter.type = AnimatorParameterType::Float;
                parameter.defaultFloat = value != nullptr ? ReadNumber(*value, Join(path, "default")) : 0.0f;
            }
            else
            {
                Fail(Join(path, "type"), "expected \"trigger\", \"bool\" or \"float\", got " + Quoted(type));
            }
            auto& typed = controller.typedParameterIndex[static_cast<std::size_t>(parameter.type)];
            if (!typed.emplace(parameter.name, static_cast<int>(i)).second)
            {
                Fail(Join(path, "name"), "a second " + type + " parameter named " + Quoted(parameter.name));
            }
            const bool isTrigger = parameter.type == AnimatorParameterType::Trigger;
            const auto& otherValue = controller.typedParameterIndex[static_cast<std::size_t>(
                parameter.type == AnimatorParameterType::Bool ? AnimatorParameterType::Float
                                                              : AnimatorParameterType::Bool)];
            if (!isTrigger && otherValue.find(parameter.name) != otherValue.end())
            {
                // Conditions on a bool and on a float look alike enough to confuse a reader; only a trigger
                // may share a name.
                Fail(Join(path, "name"), "a bool and a float cannot share the name " + Quoted(parameter.name));
            }
            controller.parameterIndex.emplace(parameter.name, static_cast<int>(i));
            controller.parameters.push_back(std::move(parameter));
        }
    }

    void ReadClips(const Json& list)
    {
        ReadArray(list, "clips");
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            AnimationClip clip = ReadClip(list[i], Index("clips", i));
            const int index = static_cast<int>(controller.clips.size());
            if (!controller.clipIndex.emplace(clip.name, index).second)
            {
                Fail(Join(Index("clips", i), "name"), "a second clip named " + Quoted(clip.name));
            }
            controller.clips.push_back(std::move(clip));
        }
    }

    static AnimationClip ReadClip(const Json& item, const std::string& path)
    {
        RequireObject(item, path, {"name", "length", "loop", "joints", "root", "events"});
        AnimationClip clip;
        clip.name = ReadName(Required(item, "name", path), Join(path, "name"));
        clip.length = ReadNumber(Required(item, "length", path), Join(path, "length"));
        if (!(clip.length > 0.0f))
        {
            Fail(Join(path, "length"), "a clip must be longer than 0 seconds");
        }
        if (const Json* loop = Optional(item, "loop"))
        {
            clip.loop = ReadBool(*loop, Join(path, "loop"));
        }
        if (const Json* joints = Optional(item, "joints"))
        {
            ReadJointTracks(*joints, Join(path, "joints"), clip);
        }
        if (const Json* root = Optional(item, "root"))
        {
            const std::string rootPath = Join(path, "root");
            ReadArray(*root, rootPath);
            for (std::size_t k = 0; k < root->size(); ++k)
            {
                const auto [time, offset] = ReadKey((*root)[k], Index(rootPath, k), clip.length);
                clip.rootKeys.push_back({time, offset});
            }
            std::stable_sort(clip.rootKeys.begin(), clip.rootKeys.end(),
                             [](const OffsetKey& a, const OffsetKey& b) { return a.time < b.time; });
        }
        if (const Json* events = Optional(item, "events"))
        {
            ReadEvents(*events, Join(path, "events"), clip);
        }
        return clip;
    }

    static void ReadJointTracks(const Json& joints, const std::string& path, AnimationClip& clip)
    {
        if (!joints.is_object())
        {
            Fail(path, "expected an object of joint name -> keys");
        }
        for (const auto& item : joints.items())
        {
            const std::string trackPath = Join(path, item.key());
            const std::optional<Joint> joint = FindJoint(item.key());
            if (!joint)
            {
                Fail(trackPath, "unknown joint " + Quoted(item.key()));
            }
            JointTrack track;
            track.joint = *joint;
            const Json& keys = ReadArray(item.value(), trackPath);
            for (std::size_t k = 0; k < keys.size(); ++k)
            {
                const auto [time, degrees] = ReadKey(keys[k], Index(trackPath, k), clip.length);
                track.keys.push_back({time, AnimationClip::EulerRotation(degrees)});
            }
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
            clip.tracks.push_back(std::move(track));
        }
        clip.Prepare();
    }

    static void ReadEvents(const Json& events, const std::string& path, AnimationClip& clip)
    {
        ReadArray(events, path);
        for (std::size_t e = 0; e < events.size(); ++e)
        {
            const std::string eventPath = Index(path, e);
            const Json& item = events[e];
            RequireObject(item, eventPath, {"time", "op", "int", "float", "string"});
            ClipEvent event;
            event.normalizedTime = ReadNumber(Required(item, "time", eventPath), Join(eventPath, "time"));
            if (event.normalizedTime < 0.0f || event.normalizedTime > 1.0f)
            {
                Fail(Join(eventPath, "time"), "an event's time is normalised, 0..1");
            }
            event.operation = ReadName(Required(item, "op", eventPath), Join(eventPath, "op"));
            int arguments = 0;
            if (const Json* value = Optional(item, "int"))
            {
                if (!value->is_number_integer())
                {
                    Fail(Join(eventPath, "int"), "expected an integer");
                }
                event.argument = value->get<int>();
                ++arguments;
            }
            if (const Json* value = Optional(item, "float"))
            {
                event.argument = ReadNumber(*value, Join(eventPath, "float"));
                ++arguments;
            }
            if (const Json* value = Optional(item, "string"))
            {
                if (!value->is_string())
                {
                    Fail(Join(eventPath, "string"), "expected a string");
                }
                event.argument = value->get<std::string>();
                ++arguments;
            }
            if (arguments > 1)
            {
                Fail(eventPath, "an event takes at most one argument");
            }
            clip.events.push_back(std::move(event));
        }
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.normalizedTime < b.normalizedTime; });
    }

    void ReadStateHeader(const Json& item, const std::string& path)
    {
        RequireObject(item, path,
                      {"name", "clip", "speed", "loop", "notifyOnExit", "exitHooks", "dropTriggers", "transitions"});
        AnimatorState state;
        state.name = ReadName(Required(item, "name", path), Join(path, "name"));
        const std::string clipName = ReadName(Required(item, "clip", path), Join(path, "clip"));
        state.clip = controller.FindClip(clipName);
        if (state.clip < 0)
        {
            Fail(Join(path, "clip"), "no clip named " + Quoted(clipName));
        }
        state.loop = controller.clips[static_cast<std::size_t>(state.clip)].loop;
        if (const Json* speed = Optional(item, "speed"))
        {
            state.speed = ReadNumber(*speed, Join(path, "speed"));
            if (state.speed < 0.0f)
            {
                Fail(Join(path, "speed"), "a state cannot play backwards");
            }
        }
        if (const Json* loop = Optional(item, "loop"))
        {
            state.loop = ReadBool(*loop, Join(path, "loop"));
        }
        if (const Json* notify = Optional(item, "notifyOnExit"))
        {
            state.notifyOnExit = ReadBool(*notify, Join(path, "notifyOnExit"));
        }
        if (const Json* hooks = Optional(item, "exitHooks"))
        {
            const std::string hooksPath = Join(path, "exitHooks");
            ReadArray(*hooks, hooksPath);
            for (std::size_t h = 0; h < hooks->size(); ++h)
            {
                state.exitHooks.push_back(ReadName((*hooks)[h], Index(hooksPath, h)));
            }
        }
        if (const Json* drops = Optional(item, "dropTriggers"))
        {
            const std::string dropsPath = Join(path, "dropTriggers");
            ReadArray(*drops, dropsPath);
            for (std::size_t d = 0; d < drops->size(); ++d)
            {
                const std::string name = ReadName((*drops)[d], Index(dropsPath, d));
                const int trigger = controller.FindParameter(name, AnimatorParameterType::Trigger);
                if (trigger < 0)
                {
                    Fail(Index(dropsPath, d), "no trigger named " + Quoted(name));
                }
                state.dropTriggers.push_back(trigger);
            }
        }
        const int index = static_cast<int>(controller.states.size());
        if (!controller.stateIndex.emplace(state.name, index).second)
        {
            Fail(Join(path, "name"), "a second state named " + Quoted(state.name));
        }
        controller.states.push_back(std::move(state));
    }

    void ReadTransitions(const Json& owner, const std::string& ownerPath, std::vector<AnimatorTransition>& out,
                         bool isAnyState)
    {
        const std::string key = isAnyState ? "anyState" : "transitions";
        const Json* list = Optional(owner, key);
        if (list == nullptr)
        {
            return;
        }
        const std::string path = Join(ownerPath, key);
        ReadArray(*list, path);
        for (std::size_t t = 0; t < list->size(); ++t)
        {
            out.push_back(ReadTransition((*list)[t], Index(path, t), isAnyState));
        }
    }

    AnimatorTransition ReadTransition(const Json& item, const std::string& path, bool isAnyState)
    {
        RequireObject(item, path, {"to", "when", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition transition;
        transition.duration = DefaultFadeS;
        const std::string target = ReadName(Required(item, "to", path), Join(path, "to"));
        transition.target = controller.FindState(target);
        if (transition.target < 0)
        {
            Fail(Join(path, "to"), "no state named " + Quoted(target));
        }
        if (const Json* when = Optional(item, "when"))
        {
            const std::string whenPath = Join(path, "when");
            ReadArray(*when, whenPath);
            for (std::size_t c = 0; c < when->size(); ++c)
            {
                transition.conditions.push_back(ReadCondition((*when)[c], Index(whenPath, c)));
            }
        }
        if (const Json* exitTime = Optional(item, "exitTime"))
        {
            transition.exitTime = ReadNumber(*exitTime, Join(path, "exitTime"));
            if (*transition.exitTime < 0.0f)
            {
                Fail(Join(path, "exitTime"), "an exit time cannot be negative");
            }
        }
        if (const Json* duration = Optional(item, "duration"))
        {
            transition.duration = ReadNumber(*duration, Join(path, "duration"));
            if (transition.duration < 0.0f)
            {
                Fail(Join(path, "duration"), "a cross-fade cannot be negative");
            }
        }
        if (const Json* self = Optional(item, "canTransitionToSelf"))
        {
            if (!isAnyState)
            {
                Fail(Join(path, "canTransitionToSelf"), "only any-state transitions take this flag");
            }
            transition.canTransitionToSelf = ReadBool(*self, Join(path, "canTransitionToSelf"));
        }
        if (transition.conditions.empty() && !transition.exitTime)
        {
            Fail(path, "a transition needs a condition in \"when\" or an exit time");
        }
        for (const AnimatorCondition& condition : transition.conditions)
        {
            if (condition.kind == AnimatorConditionKind::TriggerSet)
            {
                transition.gateTrigger = condition.parameter;
                break;
            }
        }
        return transition;
    }

    AnimatorCondition ReadCondition(const Json& item, const std::string& path)
    {
        RequireObject(item, path, {"param", "equals", "greater", "less"});
        const std::string name = ReadName(Required(item, "param", path), Join(path, "param"));
        const Json* equals = Optional(item, "equals");
        const Json* greater = Optional(item, "greater");
        const Json* less = Optional(item, "less");
        // The form of the condition picks the parameter when a trigger shares its name with a value.
        const AnimatorParameterType wanted = equals != nullptr                         ? AnimatorParameterType::Bool
                                             : (greater != nullptr || less != nullptr) ? AnimatorParameterType::Float
                                                                                       : AnimatorParameterType::Trigger;
        AnimatorCondition condition;
        condition.parameter = controller.FindParameter(name, wanted);
        if (condition.parameter < 0)
        {
            condition.parameter = controller.FindParameter(name);
        }
        if (condition.parameter < 0)
        {
            Fail(Join(path, "param"), "unknown parameter " + Quoted(name));
        }
        switch (controller.parameters[static_cast<std::size_t>(condition.parameter)].type)
        {
        case AnimatorParameterType::Trigger:
            if (equals != nullptr || greater != nullptr || less != nullptr)
            {
                Fail(path, "trigger " + Quoted(name) + " takes no comparison");
            }
            condition.kind = AnimatorConditionKind::TriggerSet;
            break;
        case AnimatorParameterType::Bool:
            if (equals == nullptr || greater != nullptr || less != nullptr)
            {
                Fail(path, "bool " + Quoted(name) + " needs \"equals\": true or false");
            }
            condition.kind = AnimatorConditionKind::BoolEquals;
            condition.boolValue = ReadBool(*equals, Join(path, "equals"));
            break;
        case AnimatorParameterType::Float:
            if (equals != nullptr || (greater == nullptr) == (less == nullptr))
            {
                Fail(path, "float " + Quoted(name) + " needs one of \"greater\" or \"less\"");
            }
            condition.kind =
                greater != nullptr ? AnimatorConditionKind::FloatGreater : AnimatorConditionKind::FloatLess;
            condition.threshold = greater != nullptr ? ReadNumber(*greater, Join(path, "greater"))
                                                     : ReadNumber(*less, Join(path, "less"));
            break;
        }
        return condition;
    }
};

AnimatorControllerLoad AnimatorController::Parse(std::string_view text, std::string_view sourceName)
{
    AnimatorControllerLoad result;
    const std::string source(sourceName);
    auto controller = std::shared_ptr<AnimatorController>(new AnimatorController());
    controller->sourceName = source;
    try
    {
        const Json doc = ParseJson(text);
        AnimatorControllerReader(*controller, std::filesystem::path(source).parent_path()).Read(doc);
        result.controller = std::move(controller);
    }
    catch (const LoadFailure& failure)
    {
        result.error = Log::OneLine((failure.file.empty() ? source : failure.file) + ": " + failure.field + ": " +
                                    failure.problem);
    }
    catch (const Json::exception& error)
    {
        result.error = source + ": <document>: " + error.what();
    }
    if (!result.error.empty())
    {
        Log::Error("anim", result.error);
    }
    return result;
}

AnimatorControllerLoad AnimatorController::LoadFile(const std::string& path)
{
    std::error_code ignored;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, ignored))
    {
        file.open(path, std::ios::binary);
    }
    if (!file.is_open())
    {
        AnimatorControllerLoad result;
        result.error = path + ": <file>: cannot be opened";
        Log::Error("anim", result.error);
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

} // namespace engine
