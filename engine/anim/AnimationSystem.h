#pragma once
// The animation step of the frame: after Update, scheduled calls and routines, every enabled Animator
// advances by the frame's scaled time and what it produced is delivered on its object: state exits first
// (the controller's exit hooks as named messages, then StateMachineBehaviour calls), then clip events as
// named messages in time order. Also the per-engine cache of loaded controllers.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Animator;

class AnimationSystem : public EngineSystem
{
public:
    void OnAnimate(float dt) override;

    /// The controller content/anim/NAME.json, loaded on first use and shared by every animator that names
    /// it. A failure is logged once (file and field) and remembered: nullptr from then on.
    std::shared_ptr<const AnimatorController> LoadController(const std::string& name);
    /// Forgets loaded controllers (tools that edit content); animators keep the one they play.
    void ClearCache() { cache.clear(); }

    /// Called by Animator when it is enabled and disabled; safe during OnAnimate.
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    [[nodiscard]] std::size_t AnimatorCount() const;

    /// Advances one animator and delivers its step. The animator may be destroyed by a receiver; nothing is
    /// delivered once it is destroyed, disabled or its object is inactive or on its way out.
    static void Animate(Animator& animator, float dt);

private:
    std::vector<Animator*> animators;
    /// Unregistering during the pass leaves a hole that is closed after it.
    bool isAnimating = false;
    bool hasHoles = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
};

} // namespace engine
