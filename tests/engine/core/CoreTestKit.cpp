/*
 * Implements the probe components and the fixture used by the core tests. Hooks and operations on
 * a Probe pass through Note, which writes "label.Hook" to one shared journal and then runs an
 * action the test may have attached. Tests build objects through CoreFixture, step the engine and
 * compare the journal with the expected order. SetUp and TearDown clear the journal, since it
 * outlives each engine.
 */
#include "CoreTestKit.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

using namespace engine;

namespace coretest
{

// Created on first use and shared by the whole process, so probes can reach it without knowing the
// fixture.
Journal& TheJournal()
{
    static Journal journal;
    return journal;
}

void Probe::Reflect(TypeBuilder<Probe>& t)
{
    t.Field("label", &Probe::label);
    t.Operation("Ready", &Probe::Ready);
    t.Operation("Count", &Probe::Count);
    t.Operation("Scale", &Probe::Scale);
    t.Operation("Say", &Probe::Say);
    t.Operation("Point", &Probe::Point);
    t.Operation("Fail", &Probe::Fail);
    t.RoutineOp("Wait", &Probe::Wait);
}

// The line is written before the action runs, so anything the action triggers appears after it in
// the journal. A name with no action, or with an empty one, is only logged.
void Probe::Note(const std::string& what)
{
    TheJournal().push_back(label + "." + what);
    if (auto it = on.find(what); it != on.end() && it->second)
    {
        // Copy: the action may replace itself.
        auto action = it->second;
        action(*this);
    }
}

void Probe::Ready()
{
    ++readyCalls;
    Note("Ready");
}

void Probe::Count(int value)
{
    // Stored before Note, so an attached action already sees the new value. The other operations
    // keep the same order.
    lastInt = value;
    Note("Count");
}

void Probe::Scale(float value)
{
    lastFloat = value;
    Note("Scale");
}

void Probe::Say(const std::string& text)
{
    lastText = text;
    Note("Say");
}

void Probe::Point(GameObject* object)
{
    lastObject = object;
    Note("Point");
}

void Probe::Fail()
{
    // Logged first, so the journal shows the call was made even though it ends in an exception.
    Note("Fail");
    throw std::runtime_error("probe failure");
}

// The two lines bracket the wait: a routine that is dropped before the time is up leaves WaitBegin
// without WaitEnd.
Routine Probe::Wait(float seconds)
{
    Note("WaitBegin");
    co_await WaitSeconds(seconds);
    Note("WaitEnd");
}

INK_REGISTER_COMPONENT(Probe)

void Stats::Reflect(TypeBuilder<Stats>& t)
{
    t.Field("hp", &Stats::hp);
    t.Field("armor", &Stats::armor);
    t.Field("marks", &Stats::marks);
}

void Holder::Reflect(TypeBuilder<Holder>& t)
{
    t.Field("count", &Holder::count);
    t.Field("speed", &Holder::speed);
    t.Field("flag", &Holder::flag);
    t.Field("title", &Holder::title);
    t.Field("offset", &Holder::offset);
    t.Field("turn", &Holder::turn);
    t.Field("tint", &Holder::tint);
    t.Field("mode", &Holder::mode);
    t.Field("stats", &Holder::stats);
    t.Field("numbers", &Holder::numbers);
    t.Field("target", &Holder::target);
    t.Field("anchor", &Holder::anchor);
    t.Field("probe", &Holder::probe);
    t.Field("targets", &Holder::targets);
    t.Field("spawn", &Holder::spawn);
    t.Field("arg", &Holder::arg);
}

INK_REGISTER_COMPONENT(Holder)

std::string FixtureContent()
{
    return std::string(INK_FIXTURE_DIR) + "/core/content";
}

void CoreFixture::SetUp()
{
    // Cleared before the engine exists, so nothing it logs while starting is lost.
    journal.clear();
    EngineOptions options;
    options.contentRoot = FixtureContent();
    // One frame is exactly one physics step, so hook orders read the same every frame.
    options.virtualFrameDelta = Time::kFixedDeltaTime;
    options.seed = 1;
    options.installRegisteredSystems = false;
    engine = std::make_unique<Engine>(options);
}

void CoreFixture::TearDown()
{
    // The engine goes first, because hooks that run during its teardown still write to the
    // journal.
    engine.reset();
    journal.clear();
}

GameObject* CoreFixture::Create(const std::string& name, GameObject* parent)
{
    return engine->CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
}

Probe* CoreFixture::AddProbe(GameObject* object, const std::string& label)
{
    // The label must be set before the component wakes, so it is added through a prepared instance.
    auto probe = std::make_unique<Probe>();
    probe->label = label;
    // The object takes ownership. The cast holds because the component handed in is a Probe.
    return static_cast<Probe*>(object->AddComponent(std::move(probe)));
}

// Counts lines equal to the whole text; "P.Up" does not count "P.Update".
int CoreFixture::Count(const std::string& line) const
{
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

Journal CoreFixture::Of(const std::string& label) const
{
    Journal lines;
    for (const std::string& line : journal)
    {
        // Searching backwards from position 0 can only match a prefix. The added dot keeps label
        // "A" from picking up lines of "AB".
        if (line.rfind(label + ".", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

void CoreFixture::Load(const std::string& json)
{
    std::string error;
    // A failed ASSERT leaves only this function, so the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(engine->LoadSceneJson(Json::parse(json), "inline.json", &error)) << error;
}

} // namespace coretest
