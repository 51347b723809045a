/*
 * Checks that the kit's components can be created by name and filled from scene data. The fixture
 * registers the engine's UI, animation and audio types along with the kit's, then one test asks
 * the registry for each name and another builds a small JSON scene, attaches its objects, runs
 * frames and uses the resulting pool, view and progress bar.
 */
#include "engine/anim/Register.h"
#include "engine/assets/SceneFile.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Register.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Register.h"
#include "kit/pool/KPool.h"
#include "kit/register/Register.h"
#include "kit/view/KView.h"
#include "kit/widgets/UIProgress.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

class RegisterKitTypesTest : public KitTest {
protected:
    void SetUp() override {
        // Comes before the base setup, so that no test world is made with a real audio device.
        engine::AudioDevice::DisableForTests();
        KitTest::SetUp();
        // The scene below also names RectTransform and Image, which are not kit components.
        engine::RegisterUiTypes();
        engine::RegisterAnimTypes();
        engine::RegisterAudioTypes();
        RegisterKitTypes();
    }
};

TEST_F(RegisterKitTypesTest, EveryKitComponentIsKnownByName) {
    for (const char* name : {"KSystem", "KPool", "KView", "KViewButton", "KSoundFX", "KMusicPlayer", "UIImageURL",
                             "UIProgress", "UITextCount", "UIStar", "UIStarAnim"})
        EXPECT_TRUE(engine::TypeRegistry::Get().Has(name)) << name;
}

TEST_F(RegisterKitTypesTest, KitComponentsTakeTheirFieldsFromASceneFile) {
    // Fields refer to objects by their id, not their name. "homeTemplate" is used before it is
    // declared and "bar" points at its own object, so ids can be resolved only once all objects
    // exist.
    const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "Coin", "id": "coin", "active": false},
      {"name": "Idle", "id": "idle"},
      {"name": "Pools", "components": [{"type": "KPool", "fields": {"templatePool": [
          {"policy": {"autoActive": true, "autoParent": true, "parent": "idle", "prewarm": 2}, "templates": ["coin"]}]}}]},
      {"name": "UI", "components": [{"type": "KView", "fields": {"kViewId": "ui", "initViewId": "Home",
          "viewLayers": [{"id": "MAIN", "parent": "layer"}],
          "viewInfos": [{"viewId": "Home", "template": "homeTemplate", "layerIndex": 0}]}}],
       "children": [{"name": "Layer", "id": "layer", "components": [{"type": "RectTransform"}]}]},
      {"name": "HomeTemplate", "id": "homeTemplate", "active": false},
      {"name": "Bar", "id": "bar", "components": [{"type": "Image"},
          {"type": "UIProgress", "fields": {"mode": 1, "imageFill": {"target": "bar"}, "progress": 0.25}}]}
    ]})");
    for (engine::GameObject* root : engine::BuildObjects(scene, "kit scene")) engine::World::Get().Attach(root);
    Frames(2);
    ASSERT_TRUE(KPool::HasPool("Coin"));
    // Matches "prewarm": 2, which shows that the nested policy was read too.
    EXPECT_EQ(KPool::FindPool("Coin")->instCount, 2);
    EXPECT_NE(KPool::Get("Coin"), nullptr);

    KView* view = KView::GetKViewById("ui");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->listContexts.size(), 1u);
    // The opened view is named after its viewId, not after the object "HomeTemplate" it was made
    // from.
    EXPECT_EQ(view->listContexts[0]->viewGO->name, "Home");

    auto* progress = engine::GameObject::Find("Bar")->GetComponent<UIProgress>();
    ASSERT_EQ(progress->list.size(), 1u);
    progress->SetProgress(0.75f);
    // The fill moves away from the 0.25 given in the scene, so the image reference really leads to
    // the Image on the bar.
    EXPECT_FLOAT_EQ(engine::GameObject::Find("Bar")->GetComponent<engine::Image>()->fillAmount(), 0.75f);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace kit::test
