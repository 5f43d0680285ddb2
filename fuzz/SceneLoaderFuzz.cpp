// Feeds arbitrary bytes to the scene and template loader: as a scene file, as an object template and
// through the checking pass that runs before a scene switch. Whatever loads is copied with Instantiate
// (which must succeed and reproduce the original exactly), run for a frame and destroyed. Nothing may
// crash, leak or trip the sanitizers, whatever the bytes. Built by scripts/fuzz.sh.

#include "FuzzCheck.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace engine;

namespace
{

enum class FuzzMood
{
    Calm,
    Angry,
};

struct FuzzRecord
{
    int points = 0;
    float weight = 0.0f;
    std::vector<Ref<GameObject>> marks;
    static void Reflect(TypeBuilder<FuzzRecord>& t)
    {
        t.Field("points", &FuzzRecord::points);
        t.Field("weight", &FuzzRecord::weight);
        t.Field("marks", &FuzzRecord::marks);
    }
};

/// A field of every kind content files use, and frame hooks that touch them.
class FuzzSubject : public Behaviour
{
    INK_COMPONENT(FuzzSubject)
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string title;
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    Vector4 extra{0.0f};
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint;
    AnimationCurve curve;
    FuzzMood mood = FuzzMood::Calm;
    FuzzRecord record;
    std::vector<FuzzRecord> records;
    std::vector<int> numbers;
    std::vector<std::string> words;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<FuzzSubject> peer;
    std::vector<Ref<FuzzSubject>> peers;
    Prefab spawn;
    MessageArg arg;

    static void Reflect(TypeBuilder<FuzzSubject>& t)
    {
        t.Field("count", &FuzzSubject::count);
        t.Field("speed", &FuzzSubject::speed);
        t.Field("flag", &FuzzSubject::flag);
        t.Field("title", &FuzzSubject::title);
        t.Field("size", &FuzzSubject::size);
        t.Field("offset", &FuzzSubject::offset);
        t.Field("extra", &FuzzSubject::extra);
        t.Field("turn", &FuzzSubject::turn);
        t.Field("tint", &FuzzSubject::tint);
        t.Field("curve", &FuzzSubject::curve);
        t.Field("mood", &FuzzSubject::mood);
        t.Field("record", &FuzzSubject::record);
        t.Field("records", &FuzzSubject::records);
        t.Field("numbers", &FuzzSubject::numbers);
        t.Field("words", &FuzzSubject::words);
        t.Field("target", &FuzzSubject::target);
        t.Field("anchor", &FuzzSubject::anchor);
        t.Field("peer", &FuzzSubject::peer);
        t.Field("peers", &FuzzSubject::peers);
        t.Field("spawn", &FuzzSubject::spawn);
        t.Field("arg", &FuzzSubject::arg);
    }

    void Update() override
    {
        transform()->Translate(offset * Time::deltaTime());
        if (Transform* a = anchor.get())
        {
            transform()->LookAt(*a);
        }
        (void)curve.Evaluate(Time::time());
    }
};
INK_REGISTER_COMPONENT(FuzzSubject)

/// A second type, so references can name a component that is absent.
class FuzzOther : public Behaviour
{
    INK_COMPONENT(FuzzOther)
public:
    Ref<FuzzSubject> subject;
    static void Reflect(TypeBuilder<FuzzOther>& t) { t.Field("subject", &FuzzOther::subject); }
};
INK_REGISTER_COMPONENT(FuzzOther)
} // namespace

namespace engine
{
template <> struct EnumNames<FuzzMood>
{
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, FuzzMood> names[] = {{"Calm", FuzzMood::Calm}, {"Angry", FuzzMood::Angry}};
};
} // namespace engine

namespace
{
std::unique_ptr<Engine> theEngine;

/// Instantiate must rebuild exactly what it copies; a difference is a fault of the loader or the writer.
void CheckCopy(Engine& engine, GameObject& original)
{
    SaveContext originalSave;
    originalSave.root = &original;
    const Json before = SceneLoader::Serialize(original, originalSave);
    GameObject* copy = engine.Instantiate(&original);
    if (copy == nullptr)
    {
        std::fprintf(stderr, "copy of %s failed\n", original.Path().c_str());
        __builtin_trap();
    }
    SaveContext copySave;
    copySave.root = copy;
    const Json after = SceneLoader::Serialize(*copy, copySave);
    if (before != after)
    {
        std::fprintf(stderr, "copy differs from its original\noriginal: %s\ncopy:     %s\n", before.dump().c_str(),
                     after.dump().c_str());
        __builtin_trap();
    }
}

void ClearScene(Engine& engine)
{
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : engine.ActiveScene().RootObjects())
    {
        roots.emplace_back(root);
    }
    for (const Ref<GameObject>& root : roots)
    {
        if (GameObject* go = root.get())
        {
            engine.DestroyImmediate(go);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::SetConsoleLevel(LogLevel::Off);
    EngineOptions options;
    options.contentRoot = INK_FUZZ_CONTENT_DIR; // templates the inputs can name ("Crate", "Stack", ...)
    options.seed = 1;
    options.installRegisteredSystems = false;
    theEngine = std::make_unique<Engine>(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Json doc = Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded())
    {
        return 0;
    }
    Engine& engine = *theEngine;

    std::string error;
    if (!engine.LoadSceneJson(doc, "fuzz-scene.json", &error))
    {
        // The file at fault is named: the scene itself, or a template it uses.
        fuzzcheck::ExpectExplained(error, ".json");
    }
    {
        // As an object template, the way Instantiate builds one.
        LoadContext ctx;
        ctx.file = "fuzz-template.json";
        SceneLoader loader(engine.assets(), engine.ActiveScene(), ctx);
        GameObject* go = loader.BuildRoot(doc, nullptr);
        ctx.root = go;
        loader.Finish();
    }
    {
        // The check a scene switch runs before it tears the current scene down.
        Scene scratch("fuzz", -1);
        LoadContext ctx;
        ctx.file = "fuzz-check.json";
        ctx.searchActiveScene = false;
        SceneLoader probe(engine.assets(), scratch, ctx);
        probe.BuildScene(doc);
        probe.Validate();
    }

    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : engine.ActiveScene().RootObjects())
    {
        roots.emplace_back(root);
    }
    for (const Ref<GameObject>& root : roots)
    {
        if (GameObject* go = root.get())
        {
            CheckCopy(engine, *go);
        }
    }
    engine.Step();
    ClearScene(engine);
    engine.Step();
    return 0;
}
