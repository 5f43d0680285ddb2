#pragma once
// The level's input component: everything the player does with the on-screen stick and buttons, the
// keyboard or a gamepad reaches the fighters only through its two class-wide events (the action event and
// the direction event) and the class-wide defend flag. One lives in each level scene; the events and the
// flag outlive it, and listeners (movement, combat, a few screens) subscribe while they are enabled.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
struct InputActionEvent;
}

namespace game
{

enum class INPUTTYPE
{
    KEYBOARD = 0,
    JOYPAD = 5,
    TOUCHSCREEN = 10,
};

/// How an action changed. HOLD is part of the vocabulary but never sent.
enum class BUTTONSTATE
{
    PRESS = 0,
    RELEASE = 5,
    HOLD = 10,
};

/// A key binding of the keyboard and joypad modes (kept for content files; the game never enters them).
struct InputControl
{
    std::string Action;
    INPUTTYPE inputType = INPUTTYPE::KEYBOARD;
    int key = 0; ///< a key code

    static void Reflect(engine::TypeBuilder<InputControl>& t);
};

class InputManager : public engine::Behaviour
{
    INK_COMPONENT(InputManager)
public:
    /// A class-wide multicast event. Handlers run in the order they subscribed. A handler may subscribe or
    /// unsubscribe while the event is raised: one removed then is not called again, one added then is first
    /// called by the next raise.
    template <class... A> class Event
    {
    public:
        using Handler = std::function<void(A...)>;
        using Token = std::uint64_t;

        /// Returns the token Unsubscribe takes.
        Token Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
        /// As above, and the handler is dropped once owner is destroyed, so a listener that goes away
        /// without unsubscribing is never called on a dead object.
        Token Subscribe(const engine::Component& owner, Handler handler)
        {
            return Add(std::move(handler), owner.Life());
        }
        /// Unknown or already removed tokens are ignored.
        void Unsubscribe(Token token)
        {
            for (Entry& e : entries)
            {
                if (e.token == token)
                {
                    e.isRemoved = true;
                }
            }
            Compact();
        }
        [[nodiscard]] bool HasSubscribers() const
        {
            for (const Entry& e : entries)
            {
                if (e.IsLive())
                {
                    return true;
                }
            }
            return false;
        }
        /// Calls every live handler; with none, nothing happens.
        void Raise(A... args)
        {
            ++raiseDepth;
            // Handlers added during the walk may reallocate the list: index it, and stop at its old size.
            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count; ++i)
            {
                if (entries[i].IsLive())
                {
                    // A copy, so a handler that unsubscribes itself does not destroy the function it runs in.
                    Handler handler = entries[i].handler;
                    handler(args...);
                }
            }
            --raiseDepth;
            Compact();
        }
        /// Drops every handler (process-start state).
        void Clear()
        {
            for (Entry& e : entries)
            {
                e.isRemoved = true;
            }
            Compact();
        }

    private:
        struct Entry
        {
            Token token = 0;
            Handler handler;
            std::shared_ptr<engine::LifeToken> ownerLife; ///< null: not bound to a component
            bool isOwned = false;
            bool isRemoved = false;
            [[nodiscard]] bool IsLive() const { return !isRemoved && (!isOwned || (ownerLife && ownerLife->alive)); }
        };
        Token Add(Handler handler, std::shared_ptr<engine::LifeToken> owner)
        {
            const bool isOwned = owner != nullptr;
            entries.push_back({++lastToken, std::move(handler), std::move(owner), isOwned, false});
            return lastToken;
        }
        void Compact()
        {
            if (raiseDepth == 0)
            {
                std::erase_if(entries, [](const Entry& e) { return !e.IsLive(); });
            }
        }
        std::vector<Entry> entries;
        Token lastToken = 0;
        int raiseDepth = 0; ///< while above 0, removal only marks entries so the walk stays valid
    };

    using ActionEvent = Event<const std::string&, BUTTONSTATE>;
    using DirectionInputEvent = Event<engine::Vector2, bool>;

    /// Becomes TOUCHSCREEN just before the first frame: the UI shows the on-screen controls only then.
    INPUTTYPE inputType = INPUTTYPE::KEYBOARD;
    std::vector<InputControl> keyBoardControls;
    std::vector<InputControl> joypadControls;

    /// The action event (action name, PRESS or RELEASE).
    static ActionEvent onInputEvent;
    /// The direction event (direction of length 1 or (0, 0), doubleTapActive).
    static DirectionInputEvent onDirectionInputEvent;
    /// True while the defend control is held; the player's combat polls it every frame.
    static bool defendKeyDown;

    /// Raises the action event, then keeps the defend flag: a "Defend" PRESS sets it, any other state of
    /// "Defend" clears it.
    void OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState);
    /// Raises the direction event with the stick's direction normalised ((0, 0) for a centred stick).
    void OnTouchScreenJoystickEvent(engine::Vector2 joystickDir);
    /// Raises the direction event when it has subscribers.
    static void DirectionEvent(engine::Vector2 dir, bool doubleTapActive);

    /// The vector at length 1, or (0, 0) when it is shorter than 1e-5 (a centred stick is no error).
    [[nodiscard]] static engine::Vector2 SafeNormalize(engine::Vector2 v);

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<InputManager>& t);

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void SubscribeToPlatform();
    void OnPlatformInput(const engine::InputActionEvent& event);

    int platformListener = 0; ///< id of the listener on the engine's InputActions; 0 when none
    bool hasStarted = false;
};

} // namespace game

template <> struct engine::EnumNames<game::INPUTTYPE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::INPUTTYPE>, 3> names = {{
        {"KEYBOARD", game::INPUTTYPE::KEYBOARD},
        {"JOYPAD", game::INPUTTYPE::JOYPAD},
        {"TOUCHSCREEN", game::INPUTTYPE::TOUCHSCREEN},
    }};
};

template <> struct engine::EnumNames<game::BUTTONSTATE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::BUTTONSTATE>, 3> names = {{
        {"PRESS", game::BUTTONSTATE::PRESS},
        {"RELEASE", game::BUTTONSTATE::RELEASE},
        {"HOLD", game::BUTTONSTATE::HOLD},
    }};
};
