#pragma once
// The sensitivity slider of the settings and pause screens with its number. The value is stored in the
// profile as a whole number and only shown again; nothing else reads it.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class AudioSource;
class Slider;
class Text;
} // namespace engine

namespace game
{

class SenstivitySettings : public engine::Behaviour
{
    INK_COMPONENT(SenstivitySettings)
public:
    /// Shows the value as a number.
    engine::Ref<engine::Text> settingText;
    /// The value shown.
    float sen = 0.0f;
    engine::Ref<engine::Slider> slider;
    /// Plays when the slider moves; may be absent.
    engine::Ref<engine::AudioSource> source;

    void OnEnable() override;
    /// Takes the stored value into the slider and the number, without storing or clicking.
    void LoadSensitivity();
    /// The slider moved: click, then store and show its value rounded to a whole number (halves to even).
    void Test();

    static void Reflect(engine::TypeBuilder<SenstivitySettings>& t);
};

} // namespace game
