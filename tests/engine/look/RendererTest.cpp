/*
 * Checks how renderers share, swap and copy materials that come from asset files. The fixture
 * writes two material files into a scratch folder and makes it the resource root; Load reads from
 * there and Body builds a renderer on the result. Renderers given the same asset point to one
 * object until material() is called, which gives the caller a private instance. The tests follow
 * that instance through reassignment, cloning and field dumps, then cover renderers built from
 * scene JSON and the messages for bad files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/look/Material.h"
#include "engine/look/MeshRenderer.h"
#include "engine/look/Register.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::test {

// Materials as asset files in a scratch assets folder.
class Looks : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side from writing into, or deleting, the
    // same folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("look-files-" + std::to_string(::getpid()));
    void SetUp() override {
        ResetRuntime();
        RegisterLookTypes();
        // An ofstream does not create missing folders, so this has to come before the writes.
        std::filesystem::create_directories(dir / "Materials");
        Resources::SetRoot(dir);
        Write("Materials/Blood.json", R"({"type": "Material", "fields": {"color": [0.6, 0.05, 0.05, 1]}})");
        Write("Materials/Healed.json", R"({"type": "Material", "fields": {"color": [0.9, 0.8, 0.7, 1], "mainTexture": "Textures/Skin.png"}})");
    }
    void TearDown() override {
        // The runtime goes before the assets, so objects are torn down while the materials they
        // point to are still loaded. The folder goes last.
        ResetRuntime();
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // A file that fails to load throws; an asset of another type gives null.
    static Material* Load(const std::string& path) { return dynamic_cast<Material*>(Resources::LoadOrThrow(path)); }
    MeshRenderer* Body(const std::string& name, Material* material) {
        auto* renderer = GameObject::Create(name)->AddComponent<MeshRenderer>();
        renderer->primitive = PrimitiveType::Capsule;
        renderer->SetSharedMaterial(material);
        return renderer;
    }
};

TEST_F(Looks, SwappingAMaterialChangesOnlyThatRenderer) {
    Material* blood = Load("Materials/Blood");
    Material* healed = Load("Materials/Healed");
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(healed->mainTexture, "Textures/Skin.png");
    MeshRenderer* arm = Body("Arm", blood);
    MeshRenderer* leg = Body("Leg", blood);
    // SetMaterial replaces this renderer's pointer and leaves the material itself untouched, which
    // is why the leg, pointing to the same asset, keeps its look.
    arm->SetMaterial(healed);
    EXPECT_EQ(arm->sharedMaterial(), healed);
    EXPECT_EQ(leg->sharedMaterial(), blood);
    arm->SetMaterial(blood);
    EXPECT_EQ(arm->sharedMaterial(), blood) << "and back, as a recycled patient gets it";
}

TEST_F(Looks, OwnMaterialIsACopyThatLeavesTheAssetAlone) {
    Material* blood = Load("Materials/Blood");
    MeshRenderer* arm = Body("Arm", blood);
    MeshRenderer* leg = Body("Leg", blood);
    Material* own = arm->material();
    // Fatal on purpose: if both were one object, the colour written below would go into the shared
    // asset.
    ASSERT_NE(own, blood);
    EXPECT_EQ(arm->material(), own) << "made once";
    EXPECT_EQ(own->name, "Blood (Instance)");
    own->color = Color::green;
    EXPECT_EQ(blood->color, Color(0.6f, 0.05f, 0.05f, 1.0f));
    EXPECT_EQ(leg->sharedMaterial()->color, blood->color);
    // A Ref reads as null once its object is gone, so it can still be asked after the copy is
    // destroyed; the raw pointer could not.
    const Ref<Material> handle(own);
    arm->SetMaterial(Load("Materials/Healed"));
    EXPECT_EQ(handle.get(), nullptr) << "the copy goes when another material is assigned";
    auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->material()->color, Color::white) << "a renderer without a material gets a plain one";
}

TEST_F(Looks, CopiedRendererGetsItsOwnCopyOfAnOwnMaterial) {
    MeshRenderer* arm = Body("Arm", Load("Materials/Blood"));
    arm->material()->color = Color::blue;
    GameObject* copy = World::Get().Instantiate(*arm->gameObject());
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(copied->sharedMaterial(), nullptr);
    // Sharing the instance would tie the clone's look to the arm, whose destruction below takes
    // its own copy along.
    EXPECT_NE(copied->sharedMaterial(), arm->sharedMaterial());
    EXPECT_EQ(copied->sharedMaterial()->color, Color::blue);
    EXPECT_EQ(copied->primitive, PrimitiveType::Capsule);
    Object::Destroy(arm->gameObject());
    // The step gives the destruction a frame to be carried out before the clone is examined.
    FrameLoop::Get().Step(0.1f);
    ASSERT_NE(copied->sharedMaterial(), nullptr) << "outlives the original";
    EXPECT_EQ(copied->sharedMaterial()->color, Color::blue);
}

TEST_F(Looks, RenderersLoadFromAScene) {
    const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Bed", "components": [
        {"type": "MeshRenderer", "fields": {"primitive": 0, "size": [1, 0.5, 2], "center": [0, 0.25, 0],
                                            "material": "asset:Materials/Healed", "castShadows": false}}]}]})");
    // BuildObjects only returns the roots; they must be attached to the world before Find can see
    // them.
    for (GameObject* root : BuildObjects(document, "look scene")) World::Get().Attach(root);
    auto* bed = GameObject::Find("Bed")->GetComponent<MeshRenderer>();
    EXPECT_EQ(bed->primitive, PrimitiveType::Box);
    EXPECT_EQ(bed->size, Vector3(1, 0.5f, 2));
    EXPECT_FALSE(bed->castShadows);
    ASSERT_NE(bed->sharedMaterial(), nullptr);
    EXPECT_EQ(bed->sharedMaterial()->name, "Healed");
    // The codec turns object references into text, so the material is written as a path that a
    // scene file can use again.
    PathRefCodec paths;
    EXPECT_EQ(WriteFields(*bed, paths)["material"], "asset:Materials/Healed") << "the dump names the asset";
    bed->material();
    // Once the bed has its own instance, the dump follows that object's name and no longer names
    // the file on disk.
    EXPECT_EQ(WriteFields(*bed, paths)["material"], "asset:Materials/Healed (Instance)");
}

TEST_F(Looks, BadMaterialFilesAreRefusedWithTheReason) {
    // The third string is the fragment the error must contain. A wrong type is reported by its
    // place in the JSON, an unknown field such as "colour" is refused and not skipped, and texture
    // paths must be relative and stay under the root.
    struct Case {
        const char* name;
        const char* text;
        const char* named;
    } cases[] = {
        {"NotJson", R"({"type": "Material", "fields": {"color": [1, 0, )", "not valid JSON"},
        {"WrongColour", R"({"type": "Material", "fields": {"color": "red"}})", "/fields/color"},
        {"NegativeColour", R"({"type": "Material", "fields": {"color": [1, -2, 0, 1]}})", "color"},
        {"Typo", R"({"type": "Material", "fields": {"colour": [1, 0, 0, 1]}})", "colour"},
        {"Escape", R"({"type": "Material", "fields": {"mainTexture": "../../secret.png"}})", "leaves the assets folder"},
        {"Absolute", R"({"type": "Material", "fields": {"mainTexture": "/tmp/x.png"}})", "absolute"},
    };
    for (const Case& c : cases) {
        // The file is named after the case, which lets the last check look for that name in the
        // message.
        Write(std::string("Materials/") + c.name + ".json", c.text);
        try {
            Load(std::string("Materials/") + c.name);
            // Reached only when nothing was thrown, so a bad file that loads fails the test.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find(c.name), std::string::npos) << "names the file: " << message;
        }
    }
}

}  // namespace engine::test
