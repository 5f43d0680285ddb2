/*
 * Loads two small JSON scenes and one inline scene, then checks what the cosmetic components do to
 * child objects, meshes and text. In the first two scenes the objects start inactive, so a test
 * can store its preferences or reseed the generator before a component first runs. ShowFresh then
 * switches the object off and on, and the assertions read which children are shown, which texture
 * or colour the mesh wears, what was logged and whether the stored skin changed. The last test
 * needs no activation, because it calls its hook directly on an object that starts active.
 */
#include "ShopTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/menus/ApplyGunTexture.h"
#include "game/menus/CoverTexture.h"
#include "game/menus/FontFix.h"
#include "game/menus/GunSkins.h"
#include "game/menus/RandomBody.h"
#include "game/menus/SniperTexture.h"

#include <set>

namespace
{
// The order of each list is the skin number: 0 is Steel, 1 Gold, 2 Camo, and the materials of
// Pickup follow the same order. Material 0 has a colour but no texture, and its 0.5 grey differs
// from the mesh's own 0.2, so a test can tell a fallback to material 0 from a mesh left alone.
// Bare has no material list at all.
constexpr const char* kSkinScene = R"({"objects": [
    {"name": "Gun", "active": false, "components": [
        {"type": "GunSkins", "guns": [{"ref": "Gun/Steel"}, {"ref": "Gun/Gold"}, {"ref": "Gun/Camo"}]}
    ], "children": [{"name": "Steel"}, {"name": "Gold"}, {"name": "Camo"}]},
    {"name": "Pickup", "active": false, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "color": [0.2, 0.2, 0.2]},
        {"type": "ApplyGunTexture", "mats": [
            {"color": [0.5, 0.5, 0.5]}, {"color": [1, 1, 1], "texture": "skin_gold"}, {"color": [1, 1, 1], "texture": "skin_woodland"}
        ]}
    ]},
    {"name": "Bare", "active": false, "components": [
        {"type": "MeshRenderer", "mesh": "Box", "color": [0.2, 0.3, 0.4]},
        {"type": "ApplyGunTexture"}
    ]}
]})";

struct CosmeticsTest : ShopTest
{
    // Switching off first makes each call pass from inactive to active, even when an earlier loop
    // round left the object on.
    void ShowFresh(const char* path)
    {
        Object(path)->SetActive(false);
        Object(path)->SetActive(true);
    }

    // Returns the index of the visible gun, or -1 when none is visible. The check inside the loop
    // does not stop the test, so with two guns visible it reports the failure and returns the
    // higher index.
    [[nodiscard]] int ShownVariant() const
    {
        int shown = -1;
        const char* names[] = {"Gun/Steel", "Gun/Gold", "Gun/Camo"};
        for (int i = 0; i < 3; ++i)
        {
            if (Shown(names[i]))
            {
                EXPECT_EQ(shown, -1) << "two skins shown at once";
                shown = i;
            }
        }
        return shown;
    }
};

TEST_F(CosmeticsTest, SkinSwitcherShowsTheStoredSkinAndKeepsIt)
{
    Load(kSkinScene);
    PPM::SetCurrentlySelectedSkinPref(2);
    ShowFresh("Gun");
    EXPECT_EQ(ShownVariant(), 2);
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 2) << "opening the shop must not reset the choice";
    EXPECT_EQ(Get<game::GunSkins>("Gun")->counter, 2);

    // ActiveGun is the path of a skin button: unlike plain showing, it both switches the model and
    // stores the choice.
    Get<game::GunSkins>("Gun")->ActiveGun(1);
    EXPECT_EQ(ShownVariant(), 1);
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 1);
}

TEST_F(CosmeticsTest, SkinOutsideTheVariantsShowsSkinZeroWithOneLogLine)
{
    Load(kSkinScene);
    // Three variants give the valid numbers 0 to 2, so 7 has no model to show.
    PPM::SetCurrentlySelectedSkinPref(7);
    engine::LogCapture log;
    ShowFresh("Gun");
    EXPECT_EQ(ShownVariant(), 0);
    EXPECT_EQ(log.Count("stored skin 7"), 1);
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 7) << "showing a fallback writes nothing";

    // Clearing drops the line logged by the showing above. The calls that follow use the numbers
    // just outside each end of the list, -1 and 3, and should add one line each.
    log.Clear();
    Get<game::GunSkins>("Gun")->ActiveGun(-1);
    Get<game::GunSkins>("Gun")->ActiveGun(3);
    EXPECT_EQ(ShownVariant(), 0) << "a skin button past the list changes nothing";
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 7);
    EXPECT_EQ(log.Count("no skin"), 2);
}

TEST_F(CosmeticsTest, GunModelWearsTheStoredSkinsMaterial)
{
    Load(kSkinScene);
    struct Case
    {
        int stored;
        std::string texture;
        bool logged;
    };
    // The order of the cases matters. Case 0 follows case 2, so the mesh still wears skin_woodland
    // and must lose it again, although 0 is a valid skin and logs nothing. The values 9 and -1
    // also end at material 0, but with a log line.
    const Case cases[] = {
        {1, "skin_gold", false}, {2, "skin_woodland", false}, {0, "", false}, {9, "", true}, {-1, "", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        PPM::SetCurrentlySelectedSkinPref(c.stored);
        // A new capture for each case keeps the count at 0 or 1 instead of adding up over the
        // loop.
        engine::LogCapture log;
        ShowFresh("Pickup");
        const auto* mesh = Get<engine::MeshRenderer>("Pickup");
        EXPECT_EQ(mesh->texture, c.texture);
        EXPECT_EQ(log.Count("no material for skin"), c.logged ? 1 : 0);
    }
    // The last case stored -1, so the 0.5 here comes from material 0; the mesh started with 0.2.
    EXPECT_FLOAT_EQ(Get<engine::MeshRenderer>("Pickup")->color.r, 0.5f) << "skin out of range wears material 0";
}

TEST_F(CosmeticsTest, EmptyMaterialListLeavesTheModelAsItIsWithOneLogLine)
{
    Load(kSkinScene);
    engine::LogCapture log;
    ShowFresh("Bare");
    // 0.3 is the green value the scene gives this mesh, so it shows that no colour was written
    // over it.
    EXPECT_FLOAT_EQ(Get<engine::MeshRenderer>("Bare")->color.g, 0.3f);
    EXPECT_EQ(log.Count("has no materials"), 1);
}

// Fighter has three hairs and four faces. FacesOnly leaves out the hair list, and its Hat child is
// named in no list, so nothing should switch it. The cover textures of Crate stand in the order
// that the test below repeats.
constexpr const char* kLooksScene = R"({"objects": [
    {"name": "Fighter", "active": false, "components": [
        {"type": "RandomBody",
         "hairs": [{"ref": "Fighter/Cap"}, {"ref": "Fighter/Crest"}, {"ref": "Fighter/Bandana"}],
         "faces": [{"ref": "Fighter/Shades"}, {"ref": "Fighter/Scar"}, {"ref": "Fighter/Paint"}, {"ref": "Fighter/Plain"}]}
    ], "children": [{"name": "Cap"}, {"name": "Crest"}, {"name": "Bandana"},
                    {"name": "Shades"}, {"name": "Scar"}, {"name": "Paint"}, {"name": "Plain"}]},
    {"name": "FacesOnly", "active": false, "components": [
        {"type": "RandomBody", "faces": [{"ref": "FacesOnly/A"}, {"ref": "FacesOnly/B"}]}
    ], "children": [{"name": "Hat"}, {"name": "A"}, {"name": "B"}]},
    {"name": "Crate", "active": false, "components": [
        {"type": "MeshRenderer", "mesh": "Box"},
        {"type": "CoverTexture", "mats": [
            {"texture": "cover_planks"}, {"texture": "cover_rust"}, {"texture": "cover_tarp"}
        ]}
    ]},
    {"name": "Label", "active": false, "components": [{"type": "Text"}, {"type": "FontFix", "theFont": "Bold"}]}
]})";

TEST_F(CosmeticsTest, EachShowingDrawsOneHairAndOneFaceAndEveryStyleComesUp)
{
    Load(kLooksScene);
    std::set<int> hairs;
    std::set<int> faces;
    // The draws are random, so the loop must be long enough for every style to turn up. With four
    // equally likely faces, the chance that some face is missing after 60 showings is about 4 ×
    // 0.75^60, roughly one in eight million. Fewer rounds would make the size checks at the end
    // fail now and then.
    for (int i = 0; i < 60; ++i)
    {
        ShowFresh("Fighter");
        const auto* body = Get<game::RandomBody>("Fighter");
        const char* hairNames[] = {"Fighter/Cap", "Fighter/Crest", "Fighter/Bandana"};
        const char* faceNames[] = {"Fighter/Shades", "Fighter/Scar", "Fighter/Paint", "Fighter/Plain"};
        int hairsShown = 0;
        for (int h = 0; h < 3; ++h)
        {
            hairsShown += Shown(hairNames[h]) ? 1 : 0;
        }
        int facesShown = 0;
        for (int f = 0; f < 4; ++f)
        {
            facesShown += Shown(faceNames[f]) ? 1 : 0;
        }
        ASSERT_EQ(hairsShown, 1);
        ASSERT_EQ(facesShown, 1);
        // The name arrays repeat the order of the scene's lists, so the index kept by the
        // component must point at the one child that is visible.
        ASSERT_TRUE(Shown(hairNames[body->hairsIndex]));
        ASSERT_TRUE(Shown(faceNames[body->faceIndex]));
        hairs.insert(body->hairsIndex);
        faces.insert(body->faceIndex);
    }
    EXPECT_EQ(hairs.size(), 3u);
    EXPECT_EQ(faces.size(), 4u);
}

TEST_F(CosmeticsTest, EmptyHairListChangesOnlyTheFace)
{
    Load(kLooksScene);
    ShowFresh("FacesOnly");
    EXPECT_TRUE(Shown("FacesOnly/Hat")) << "no hair list: the hat is not touched";
    // Two unequal flags mean that exactly one of the two faces is visible.
    EXPECT_NE(Shown("FacesOnly/A"), Shown("FacesOnly/B"));
}

TEST_F(CosmeticsTest, PropCoverAndFontAreAppliedWhenShown)
{
    Load(kLooksScene);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
    {
        ShowFresh("Crate");
        const std::string texture = Get<engine::MeshRenderer>("Crate")->texture;
        // The expected texture is looked up with the component's own index, so this ties the index
        // to the mesh, whichever cover was drawn.
        EXPECT_EQ(texture, std::vector<std::string>(
                               {"cover_planks", "cover_rust",
                                "cover_tarp"})[static_cast<std::size_t>(Get<game::CoverTexture>("Crate")->index)]);
        seen.insert(texture);
    }
    EXPECT_EQ(seen.size(), 3u);

    ShowFresh("Label");
    EXPECT_TRUE(Get<engine::Text>("Label")->bold);
}

TEST_F(CosmeticsTest, LooksDrawFromTheirOwnStreamSoTheGameStreamIsUntouched)
{
    Load(kLooksScene);
    // Seeding with 77 twice gives the same first number twice. If either showing between the
    // second seeding and the last draw took a number from this generator, that draw would return a
    // later number of the sequence.
    engine::Random::InitState(77);
    const int first = engine::Random::Range(0, 1000000);
    engine::Random::InitState(77);
    ShowFresh("Fighter");
    ShowFresh("Crate");
    EXPECT_EQ(engine::Random::Range(0, 1000000), first);
}

TEST_F(CosmeticsTest, TextureHookLaysEachRecordsTexturesOverItsRenderers)
{
    // The record pairs renderers and textures by position: two renderers but one texture, so Scope
    // gets skin_carbon and Stock, at index 1, has no partner.
    Load(R"({"objects": [
        {"name": "Scope", "components": [{"type": "MeshRenderer"}]},
        {"name": "Stock", "components": [{"type": "MeshRenderer"}]},
        {"name": "Hook", "components": [{"type": "SniperTexture", "attributes": [
            {"mesh": [{"ref": "/Scope"}, {"ref": "/Stock"}], "mat": ["skin_carbon"]}
        ]}]}
    ]})");
    engine::LogCapture log;
    Get<game::SniperTexture>("Hook")->ChangeTexture();
    EXPECT_EQ(Get<engine::MeshRenderer>("Scope")->texture, "skin_carbon");
    EXPECT_EQ(Get<engine::MeshRenderer>("Stock")->texture, "") << "a renderer without a texture is skipped";
    EXPECT_EQ(log.Count("no texture for renderer 1"), 1);
}
} // namespace
