#pragma once
// Shared by the core suites: Probe writes every hook it gets to a journal and can be told to act inside
// any hook; Holder carries a field of every kind the content files use. CoreFixture runs a bare engine
// (no physics, animation or rendering) over the small content folder in tests/fixtures/core/content.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace coretest
{

using Journal = std::vector<std::string>;
/// Lines "label.Hook" in the order the hooks ran.
Journal& TheJournal();

class Probe : public engine::Behaviour
{
    INK_COMPONENT(Probe)
public:
    std::string label = "p";
    int readyCalls = 0;
    int lastInt = 0;
    float lastFloat = 0.0f;
    std::string lastText;
    engine::GameObject* lastObject = nullptr;
    /// Actions run inside the named hook ("Awake", "Start", "Update", "OnDestroy", ...).
    std::map<std::string, std::function<void(Probe&)>> on;

    static void Reflect(engine::TypeBuilder<Probe>& t);

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Ready();
    void Count(int value);
    void Scale(float value);
    void Say(const std::string& text);
    void Point(engine::GameObject* object);
    void Fail();
    engine::Routine Wait(float seconds);

    void Note(const std::string& what);
};

enum class Mode
{
    Idle,
    Walk,
    Run,
};

/// A plain reflected value (a record inside a component, or a data asset).
struct Stats
{
    int hp = 10;
    float armor = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> marks;
    static void Reflect(engine::TypeBuilder<Stats>& t);
};

class Holder : public engine::Behaviour
{
    INK_COMPONENT(Holder)
public:
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string title;
    engine::Vector3 offset{0.0f};
    engine::Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color tint;
    Mode mode = Mode::Idle;
    Stats stats;
    std::vector<int> numbers;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Probe> probe;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Prefab spawn;
    engine::MessageArg arg;

    static void Reflect(engine::TypeBuilder<Holder>& t);
};

/// Content folder of the core suites.
std::string FixtureContent();

struct CoreFixture : ::testing::Test
{
    Journal& journal = TheJournal();
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override;
    void TearDown() override;

    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr);
    Probe* AddProbe(engine::GameObject* object, const std::string& label);
    /// Journal lines that contain the text.
    [[nodiscard]] int Count(const std::string& line) const;
    /// Journal lines starting with the label, in order.
    [[nodiscard]] Journal Of(const std::string& label) const;
    /// Loads a scene description into the active scene; fails the test on error.
    void Load(const std::string& json);
};

} // namespace coretest

namespace engine
{
template <> struct EnumNames<coretest::Mode>
{
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, coretest::Mode> names[] = {
        {"Idle", coretest::Mode::Idle}, {"Walk", coretest::Mode::Walk}, {"Run", coretest::Mode::Run}};
};
} // namespace engine
