/*
 * Steps the registered animators each frame, delivers what each step produced, and caches
 * controllers by name. OnAnimate walks the list and Animate copies a step's outcome before calling
 * out, then sends exit-hook messages, state exits and clip events in that order. Receivers may
 * unregister or destroy animators meanwhile, so Unregister only blanks a slot during the pass and
 * the list is compacted afterwards. Before each delivery the animator is checked again.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <variant>

namespace engine
{
namespace
{
// Controller names come from content; they stay inside content/anim/.
bool IsSafeControllerName(const std::string& name)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute() || path.has_root_name())
    {
        return false;
    }
    // Compared by whole path component: "../x" is refused, while "sub/x" and "a..b" pass.
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

MessageArg ToMessageArg(const ClipEventArgument& argument)
{
    return std::visit(
        [](const auto& value) -> MessageArg
        {
            // Chosen at compile time for each alternative: an event without an argument becomes a
            // default MessageArg, the others carry their value.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
            {
                return MessageArg();
            }
            else
            {
                return MessageArg(value);
            }
        },
        argument);
}

bool CanDeliver(const Animator* a)
{
    // The null test comes first because the rest go through the pointer. The animator and its game
    // object are both asked, as either may be awaiting destruction.
    return a != nullptr && !a->IsDestroyPending() && !a->gameObject()->IsDestroyPending() && a->isActiveAndEnabled();
}

bool CanDeliver(const Ref<Animator>& animator)
{
    return CanDeliver(animator.get());
}

void DeliverExit(const Ref<Animator>& animator, const std::string& name)
{
    // A behaviour may destroy another one; each is held by a handle until its turn.
    std::vector<Ref<StateMachineBehaviour>> hooks;
    for (StateMachineBehaviour* hook : animator->StateBehaviours())
    {
        if (hook->IsAttachedTo(name))
        {
            hooks.emplace_back(hook);
        }
    }
    for (const Ref<StateMachineBehaviour>& hook : hooks)
    {
        // An earlier hook may have disabled or destroyed the animator, which ends the exit for the
        // remaining hooks. A hook that is itself gone or disabled is just passed over.
        if (!CanDeliver(animator))
        {
            return;
        }
        if (StateMachineBehaviour* h = hook.get(); h != nullptr && !h->IsDestroyPending() && h->enabled())
        {
            h->OnStateExit(*animator, name);
        }
    }
}
} // namespace

INK_REGISTER_SYSTEM(AnimationSystem, 200);

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(const std::string& name)
{
    if (const auto it = cache.find(name); it != cache.end())
    {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> loaded;
    if (!IsSafeControllerName(name))
    {
        Log::Error("anim", "controller name " + name + " must name a file inside content/anim/");
    }
    else
    {
        // Without an engine the root is empty and the path is relative, as in "anim/x.json" for
        // "x".
        const std::string root = Engine::Exists() ? Engine::Get().assets().ContentRoot() : std::string();
        loaded =
            AnimatorController::LoadFile((std::filesystem::path(root) / "anim" / (name + ".json")).string()).controller;
    }
    // A refused name is stored as null, so its error is logged once and later requests get null
    // from the cache. A file is likewise loaded once per name.
    cache.emplace(name, loaded);
    return loaded;
}

void AnimationSystem::Register(Animator& animator)
{
    animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator)
{
    const auto it = std::find(animators.begin(), animators.end(), &animator);
    if (it == animators.end())
    {
        return;
    }
    // Erasing during the pass would shift later animators under OnAnimate's index. With A, B, C
    // and index 1 current, removing A moves C into slot 1 and the walk misses it; the count taken
    // beforehand would also run past the end.
    if (isAnimating)
    {
        *it = nullptr;
        hasHoles = true;
    }
    else
    {
        animators.erase(it);
    }
}

std::size_t AnimationSystem::AnimatorCount() const
{
    // Slots blanked during a pass are null and are not counted.
    return static_cast<std::size_t>(std::count_if(animators.begin(), animators.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::OnAnimate(float dt)
{
    isAnimating = true;
    // Animators enabled by a receiver during the pass start next frame.
    const std::size_t count = animators.size();
    // An index stays valid when a receiver registers an animator and the vector reallocates; an
    // iterator would not.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (Animator* animator = animators[i])
        {
            Animate(*animator, dt);
        }
    }
    isAnimating = false;
    if (hasHoles)
    {
        // Done once the walk is over, when no index into the list is in use.
        animators.erase(std::remove(animators.begin(), animators.end(), nullptr), animators.end());
        hasHoles = false;
    }
}

void AnimationSystem::Animate(Animator& animator, float dt)
{
    // The list holds registered animators only, and the step itself calls nobody: the handle that outlives a
    // receiver is needed only once there is something to deliver.
    if (!CanDeliver(&animator))
    {
        return;
    }
    const AnimatorStep* step = animator.Advance(dt);
    if (step == nullptr || (step->events.empty() && step->leftStates.empty() && step->exitHooks.empty()))
    {
        return;
    }
    const Ref<Animator> handle(&animator);
    // A receiver may destroy the animator or make it load another controller, which ends the step it points
    // at; the deliveries are copied out first.
    std::vector<std::string> hookMessages;
    for (const AnimatorExitHook& exit : step->exitHooks)
    {
        hookMessages.insert(hookMessages.end(), exit.hooks.begin(), exit.hooks.end());
    }
    std::vector<std::string> leftStates;
    for (const int state : step->leftStates)
    {
        // The step holds state indices, which mean something only in the current controller, so
        // they are turned into names before a receiver can replace it.
        leftStates.push_back(animator.Controller()->States()[static_cast<std::size_t>(state)].name);
    }
    std::vector<std::pair<std::string, MessageArg>> events;
    for (const ClipEvent& event : step->events)
    {
        events.emplace_back(event.operation, ToMessageArg(event.argument));
    }

    // One failed check ends everything still due: if the second of three messages destroys the
    // animator, the third is dropped along with the state exits and clip events.
    for (const std::string& message : hookMessages)
    {
        if (!CanDeliver(handle))
        {
            return;
        }
        handle->gameObject()->SendMessage(message);
    }
    for (const std::string& state : leftStates)
    {
        if (!CanDeliver(handle))
        {
            return;
        }
        // The behaviours are gathered anew for each state, so changes made by earlier receivers
        // count.
        DeliverExit(handle, state);
    }
    // These come last, so a receiver that disables the animator during an exit also silences this
    // step's clip events.
    for (const auto& [operation, argument] : events)
    {
        if (!CanDeliver(handle))
        {
            return;
        }
        handle->gameObject()->SendMessage(operation, argument);
    }
}

} // namespace engine
