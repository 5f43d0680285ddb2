// Sound by name: the level's audio player, reached through GlobalAudioPlayer, heard through the null audio
// backend, which keeps the book on every voice.

#include "FightersTestKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "game/fighters/AudioPlayer.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/PlaySFXOnStart.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
namespace
{

// Gives each test a running engine, its null audio backend and builders for clips, items and the
// player. Sounds are checked in two ways: by the clip names the backend reports as playing, and by
// the objects made for positioned sounds and music.
struct FeedbackAudio : fighterstest::FightersFixture
{
    // The audio system and its backend are taken from the engine that SetUp starts. A test that
    // calls StartEngine again must fetch both anew before it uses Clip or Playing.
    engine::AudioSystem* audio = nullptr;
    engine::NullAudioBackend* mixer = nullptr;
    AudioPlayer* player = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        audio = engine->GetSystem<engine::AudioSystem>();
        ASSERT_NE(audio, nullptr);
        mixer = audio->NullBackend();
        ASSERT_NE(mixer, nullptr);
        // Start past the beginning of game time: an item's last play counts from time 0.
        engine->StepSeconds(1.0f);
    }

    /// A silent clip of exact length (the null backend only counts time).
    engine::AudioClip* Clip(const std::string& name, float seconds = 0.5f)
    {
        // The sample count is the length times the sample rate, so the default 0.5 s clip holds
        // half of kSampleRate samples.
        return audio->AddClip(engine::AudioClip(
            name, 1, std::vector<float>(static_cast<size_t>(seconds * engine::AudioClip::kSampleRate), 0.0f)));
    }

    // The defaults mean full level, no minimum interval and no looping, so a test spells out just
    // the settings it is about.
    static AudioItem Item(const std::string& name, std::vector<engine::AudioClip*> clips, float volume = 1.0f,
                          float minTime = 0.0f, bool loop = false)
    {
        AudioItem item;
        item.name = name;
        item.clip = std::move(clips);
        item.volume = volume;
        item.MinTimeBetweenCall = minTime;
        item.loop = loop;
        return item;
    }

    /// An audio player as the level's template makes one: a flat source, then the player, which wakes with
    /// the shipped settings' volumes.
    AudioPlayer* MakePlayer(std::vector<AudioItem> items)
    {
        engine::GameObject* go = Create("AudioPlayer");
        // The source has to be there before the player is added, because the player picks it up
        // when it wakes. Play on awake is off so that the source stays quiet until a sound is
        // asked for.
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        player = go->AddComponent<AudioPlayer>();
        // The list arrives after the player has woken, so these tests rely on items being looked
        // up at the time of each play call.
        player->AudioList = std::move(items);
        return player;
    }

    [[nodiscard]] std::vector<std::string> Playing() const { return mixer->PlayingClipNames(); }
    [[nodiscard]] int CountPlaying(const std::string& clip) const
    {
        const auto names = Playing();
        return static_cast<int>(std::count(names.begin(), names.end(), clip));
    }
    [[nodiscard]] static std::vector<engine::GameObject*> ObjectsNamed(const std::string& name)
    {
        std::vector<engine::GameObject*> found;
        engine::Engine::Get().ForEachObject(
            [&](engine::GameObject& go)
            {
                // An object marked for destruction can still be visited, so it is left out and the
                // result counts live objects.
                if (go.name == name && !go.IsDestroyPending())
                {
                    found.push_back(&go);
                }
            });
        return found;
    }
};

TEST_F(FeedbackAudio, PlayerWakesRegisteredWithTheSettingsVolumes)
{
    struct Case
    {
        std::string contentRoot;
        float music;
        float sfx;
    };
    const Case cases[] = {
        {INK_CONTENT_DIR, 0.7f, 0.9f},                        // content/data/GameSettings.json
        {INK_FIXTURE_DIR "/fighters/NoSettings", 1.0f, 1.0f}, // no settings asset: the fields' own values
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentRoot);
        // Each case restarts the engine on its own content folder, so the player has to read its
        // volumes afresh on waking.
        StartEngine(c.contentRoot);
        MakePlayer({});
        EXPECT_EQ(GlobalAudioPlayer::audioPlayer.get(), player);
        EXPECT_EQ(player->source.get(), player->GetComponent<engine::AudioSource>());
        EXPECT_FLOAT_EQ(player->musicVolume, c.music);
        EXPECT_FLOAT_EQ(player->sfxVolume, c.sfx);
    }
}

TEST_F(FeedbackAudio, FlatSoundByNamePlaysEveryMatchingItemOnTheSharedSource)
{
    MakePlayer({Item("Hit", {Clip("HitA")}, 0.5f), Item("Other", {Clip("OtherA")}), Item("Hit", {Clip("HitB")})});
    engine::LogCapture log;
    GlobalAudioPlayer::PlaySFX("Hit");
    engine->Step();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"HitA", "HitB"})) << "both items named Hit, in list order";
    // Both items share one source, so the last level written stays: 1.0 * 0.9 = 0.9, not the first
    // item's 0.5 * 0.9 = 0.45.
    EXPECT_FLOAT_EQ(player->source->volume, 1.0f * 0.9f) << "the last item's level times the effect volume";
    EXPECT_FALSE(log.Contains("no sfx found"));
}

TEST_F(FeedbackAudio, UnknownNameLogsItsLineAndEmptyNamesOrClipsPlayNothing)
{
    // Silent has an entry without clips and Broken an entry whose one clip is null. Both names are
    // found, so neither may be logged as unknown.
    MakePlayer({Item("Silent", {}), Item("Broken", {nullptr})});
    struct Case
    {
        const char* name;
        bool positioned;
        bool logged;
    };
    const Case cases[] = {
        {"Nope", false, true},    {"Nope", true, true},    {"", false, false},       {"", true, false},
        {"Silent", false, false}, {"Silent", true, false}, {"Broken", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.name << "\"" << (c.positioned ? " positioned" : " flat"));
        // A new capture for each case starts the count at zero, so a line from an earlier case
        // cannot be counted again.
        engine::LogCapture log;
        if (c.positioned)
        {
            GlobalAudioPlayer::PlaySFXAtPosition(c.name, {1.0f, 0.0f, 0.0f});
        }
        else
        {
            GlobalAudioPlayer::PlaySFX(c.name);
        }
        engine->Step();
        EXPECT_TRUE(Playing().empty());
        // For the empty name the text searched for is just the message's beginning, so a line
        // about another name would be counted here too.
        EXPECT_EQ(log.Count(std::string("no sfx found with name: ") + c.name), c.logged ? 1 : 0);
    }
}

TEST_F(FeedbackAudio, PositionedSoundFollowsItsParentAndRemovesItselfWhenDone)
{
    MakePlayer({Item("Step", {Clip("StepA", 0.5f)}, 0.5f)});
    engine::GameObject* parent = Create("Walker");
    GlobalAudioPlayer::PlaySFXAtPosition("Step", {2.0f, 1.0f, 0.0f}, &parent->transform());
    const auto made = ObjectsNamed("Step");
    ASSERT_EQ(made.size(), 1u);
    // The reference turns false once the object is destroyed, which lets the test watch for its
    // removal. A plain pointer could not show that.
    const engine::Ref<engine::GameObject> emitter(made.front());
    EXPECT_EQ(emitter->transform().parent(), &parent->transform());
    EXPECT_EQ(emitter->transform().position(), engine::Vector3(2.0f, 1.0f, 0.0f));
    const auto* source = emitter->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->minDistance, 4.0f);
    // The item's level times the effect volume from the settings: 0.5 * 0.9 = 0.45.
    EXPECT_FLOAT_EQ(source->volume, 0.5f * 0.9f);
    engine->Step();
    EXPECT_EQ(Playing(), std::vector<std::string>{"StepA"});

    // One frame plus 0.4 s is still short of the 0.5 s clip. The further 0.2 s below takes the
    // total past 0.6 s, so the emitter must have gone by then.
    engine->StepSeconds(0.4f);
    EXPECT_TRUE(emitter) << "alive while its clip plays";
    engine->StepSeconds(0.2f);
    EXPECT_FALSE(emitter) << "gone once its clip has ended";
}

TEST_F(FeedbackAudio, LoopingPositionedSoundStaysUntilItsParentGoes)
{
    MakePlayer({Item("Hum", {Clip("HumA", 0.2f)}, 1.0f, 0.0f, true)});
    engine::GameObject* parent = Create("Machine");
    GlobalAudioPlayer::PlaySFXAtPosition("Hum", {}, &parent->transform());
    const engine::Ref<engine::GameObject> emitter(ObjectsNamed("Hum").at(0));
    // One second is five times the 0.2 s clip, so an emitter that removed itself at the clip's end
    // would be gone. The count of 1 below also shows that looping does not pile up voices.
    engine->StepSeconds(1.0f);
    EXPECT_TRUE(emitter);
    EXPECT_EQ(CountPlaying("HumA"), 1);
    // The emitter is a child of this object, so destroying the parent has to take the endless
    // sound with it.
    engine::Destroy(parent);
    engine->Step();
    EXPECT_FALSE(emitter);
}

TEST_F(FeedbackAudio, PositionedSoundWithinItsIntervalIsSilentAndSuppressesLaterItems)
{
    // The first item has a 0.5 s interval and the second has none, so the second could play at any
    // time if the first did not end the call.
    MakePlayer({Item("Clang", {Clip("ClangA", 0.1f)}, 1.0f, 0.5f), Item("Clang", {Clip("ClangB", 0.1f)})});
    engine::LogCapture log;
    GlobalAudioPlayer::PlaySFXAtPosition("Clang", {});
    EXPECT_EQ(ObjectsNamed("Clang").size(), 2u) << "both items play on the first call";
    // After 0.3 s the 0.1 s clips have ended and their emitters are gone. Any object found after
    // the next call would therefore be a new one.
    engine->StepSeconds(0.3f);
    GlobalAudioPlayer::PlaySFXAtPosition("Clang", {});
    EXPECT_TRUE(ObjectsNamed("Clang").empty()) << "the first item's interval ends the whole call";
    EXPECT_FALSE(log.Contains("no sfx found"));
    // This makes 0.6 s since the last sound but 0.3 s since the refused call. Playing again shows
    // that a refused call does not restart the interval.
    engine->StepSeconds(0.3f);
    GlobalAudioPlayer::PlaySFXAtPosition("Clang", {});
    EXPECT_EQ(ObjectsNamed("Clang").size(), 2u) << "0.6 s after the last play";
}

TEST_F(FeedbackAudio, MusicLoopsTheFirstClipAndAlwaysMakesItsObject)
{
    MakePlayer({Item("Theme", {Clip("ThemeA", 2.0f), Clip("ThemeB", 2.0f)}, 0.5f)});
    GlobalAudioPlayer::PlayMusic("NoSuchTrack");
    // The name matches no item, yet the object is made all the same. It stays in the scene, which
    // is why the next call brings the count to 2.
    ASSERT_EQ(ObjectsNamed("Music").size(), 1u) << "an empty music object even without an entry";
    engine->Step();
    EXPECT_TRUE(Playing().empty());

    GlobalAudioPlayer::PlayMusic("Theme");
    const auto music = ObjectsNamed("Music");
    ASSERT_EQ(music.size(), 2u);
    // The newest music object comes last in the engine's visiting order, so this is the one made
    // for Theme.
    const auto* source = music.back()->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.5f * 0.7f) << "the item's level times the music volume";
    // Five seconds covers two full passes of the 2 s clip and part of a third, so a source that
    // did not loop would be silent. ThemeB must not turn up, since music uses the first clip of
    // its item.
    engine->StepSeconds(5.0f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"ThemeA"}) << "still looping after two clip lengths";
}

TEST_F(FeedbackAudio, PlaySFXOnStartPlaysFromItsObjectBeforeItsFirstFrame)
{
    MakePlayer({Item("Crash", {Clip("CrashA")})});
    engine::GameObject* prop = Create("Prop");
    prop->transform().SetPosition({3.0f, 0.0f, 1.0f});
    // The name is set after the component has been added, so the sound must wait for the first
    // frame rather than play on waking.
    prop->AddComponent<PlaySFXOnStart>()->sfx = "Crash";
    EXPECT_TRUE(ObjectsNamed("Crash").empty()) << "waits for the object's first frame";
    engine->Step();
    const auto made = ObjectsNamed("Crash");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->transform().parent(), &prop->transform());
    EXPECT_EQ(made.front()->transform().position(), engine::Vector3(3.0f, 0.0f, 1.0f));
}

TEST_F(FeedbackAudio, WithoutAnAudioPlayerNothingPlays)
{
    engine::LogCapture log;
    GlobalAudioPlayer::PlaySFX("Hit");
    GlobalAudioPlayer::PlaySFXAtPosition("Hit", {});
    GlobalAudioPlayer::PlayMusic("Theme");
    engine->Step();
    EXPECT_TRUE(Playing().empty());
    // Unlike an unknown track, a missing player leaves not even an empty music object behind.
    EXPECT_TRUE(ObjectsNamed("Music").empty());

    MakePlayer({Item("Hit", {Clip("HitA")})});
    // The global reference is not cleared by hand here. It has to read as empty once the player's
    // object is gone.
    engine::Destroy(player->gameObject());
    engine->Step();
    GlobalAudioPlayer::PlaySFX("Hit");
    engine->Step();
    EXPECT_TRUE(Playing().empty()) << "a removed audio player counts as none";
}

TEST_F(FeedbackAudio, ShippedSoundListCoversTheNamesTheGamePlays)
{
    engine::GameObject* go = engine->InstantiateTemplate("AudioPlayer");
    ASSERT_NE(go, nullptr);
    player = go->GetComponent<AudioPlayer>();
    ASSERT_NE(player, nullptr);
    // One capture spans the whole list, so after a first missing name the check also fails for the
    // names that follow it.
    engine::LogCapture log;
    for (const char* name :
         {"FootStep", "DefendHit", "Drop", "EnemyDeath", "EnemyGroundPunchHit", "Whoosh", "PunchHit", "KickHit",
          "WeaponHit", "PlayerHit", "WeaponPickup", "HealthPickup", "WeaponBreak", "BreakGlass", "GunShot"})
    {
        SCOPED_TRACE(name);
        GlobalAudioPlayer::PlaySFX(name);
        engine->Step();
        EXPECT_FALSE(log.Contains("no sfx found")) << "every name has an entry";
        EXPECT_FALSE(Playing().empty()) << "and a clip that exists";
        // The wait lets the sound end before the next name, so that one name's clip does not count
        // as playing for another.
        engine->StepSeconds(3.0f);
    }
}

} // namespace
} // namespace game
