#pragma once
// Shared by the render tests: a headless engine with a scene loaded from tests/fixtures/render, and a guard
// that puts the process-wide quality level back.

#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace engine::test
{

inline Json ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(INK_FIXTURE_DIR) + "/render/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

class QualityGuard
{
public:
    QualityGuard() : saved(QualitySettings::GetQualityLevel()) {}
    ~QualityGuard() { QualitySettings::SetQualityLevel(saved); }
    QualityGuard(const QualityGuard&) = delete;
    QualityGuard& operator=(const QualityGuard&) = delete;

private:
    int saved;
};

/// A headless engine; LoadScene fills its active scene from a fixture file.
class RenderScene : public ::testing::Test
{
protected:
    void LoadScene(const std::string& fixture)
    {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneJson(ReadFixture(fixture), fixture, &error)) << error;
    }
    GameObject* Find(const std::string& name) { return engine.ActiveScene().Find(name); }
    RenderSystem& Render() { return *engine.GetSystem<RenderSystem>(); }
    const FrameDrawList& Frame() { return Render().LastFrame(); }

    QualityGuard quality;
    Engine engine{{.contentRoot = INK_CONTENT_DIR, .seed = 1}};
};

} // namespace engine::test
