/*
 * Checks the parts built on top of graphics: limited fill and alpha values, a horizontal row,
 * button clicks, pointer hits and interface parts read from files. The two limit tests share one
 * table of inputs. Row sets up a layout whose numbers its tests work out by hand, while UiFiles
 * writes assets into a temporary folder, points Resources at it and builds objects from scene
 * text. Most tests change one setting at a time and put it back before the next, so the order of
 * their steps matters.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UiRaycast.h"

namespace engine::test {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Comparisons with NaN are false, so a limit made of plain less-than and greater-than tests would
// let it through; the table below expects 0 for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A value handed to a setter and the value its getter must return afterwards.
struct LimitCase {
    float given, kept;
};
const LimitCase kLimitCases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f},
                                 {1.7f, 1.0f},  {kInf, 1.0f}, {-kInf, 0.0f}, {kNaN, 0.0f}};

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
    auto* image = GameObject::Create("Gauge")->AddComponent<Image>();
    for (const LimitCase& c : kLimitCases) {
        image->SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.kept) << "given " << c.given;
    }
    // A gauge timer past its maximum reads as exactly full.
    image->SetFillAmount(2.6f / 2.5f);
    // 2.6 / 2.5 is about 1.04. The comparison is exact, without the tolerance used above, because
    // code may test for a full gauge with ==.
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(UiTest, CanvasGroupAlphaStaysWithinZeroAndOneAndNests) {
    auto* outer = GameObject::Create("Outer")->AddComponent<CanvasGroup>();
    for (const LimitCase& c : kLimitCases) {
        outer->SetAlpha(c.given);
        EXPECT_FLOAT_EQ(outer->alpha(), c.kept) << "given " << c.given;
    }
    // Builds the chain outer, middle, leaf. The leaf has no group of its own, so whatever it
    // reports comes from its ancestors.
    GameObject* middle = GameObject::Create("Middle");
    middle->transform()->SetParent(outer->transform());
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->transform()->SetParent(middle->transform());
    auto* inner = middle->AddComponent<CanvasGroup>();
    // The table ends with NaN, which left the alpha at 0; without a new value every product below
    // would be 0.
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    // Alphas multiply down the chain: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
    // The walk upwards ends at the inner group, so only its own 0.5 counts.
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
    inner->ignoreParentGroups = false;
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f) << "a disabled group counts for nothing";
    // Interaction and raycasts are separate flags: a group that refuses the first still lets the
    // pointer hit what is below it.
    outer->interactable = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(*leaf));
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(*leaf));
}

// Three shown children and a hidden one in a 500 x 100 row.
class Row : public UiTest {
protected:
    HorizontalLayoutGroup* layout = nullptr;
    std::vector<RectTransform*> items;
    void SetUp() override {
        UiTest::SetUp();
        // With no parent and a pivot of (0, 0), the row's lower left corner is the world origin,
        // so world coordinates read directly as distances from its left and bottom edges.
        RectTransform* row = Element("Row", nullptr, {.5f, .5f}, {.5f, .5f}, {0, 0}, {500, 100});
        layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 20;
        // In order: left 10, right 6, top 5, bottom 15. All four differ, so a mixed-up side shows
        // in the results.
        layout->padding = RectOffset{10, 6, 5, 15};
        // Each item starts at an offset of (123, 45), so the expected places can only come from
        // the layout.
        for (float width : {50.0f, 80.0f, 30.0f, 40.0f})
            items.push_back(Element("Item" + std::to_string(items.size()), row->gameObject(), {.5f, .5f}, {.5f, .5f},
                                    {.5f, .5f}, {width, 40}, {123, 45}));
        // Hidden but still in the list, so items[3] is the third one shown.
        items[2]->gameObject()->SetActive(false);
    }
    float Left(int i) const { return WorldRect(*items[i]).x; }
    float Bottom(int i) const { return WorldRect(*items[i]).y; }
};

TEST_F(Row, ChildrenGoLeftToRightWithSpacing) {
    layout->LayoutRebuild();
    EXPECT_NEAR(Left(0), 10, 0.01f);
    EXPECT_NEAR(Left(1), 10 + 50 + 20, 0.01f);
    // The second child starts at 80 and is 80 wide; with the gap of 20 the next one starts at 180.
    EXPECT_NEAR(Left(3), 80 + 80 + 20, 0.01f) << "the hidden child takes no place";
    EXPECT_NEAR(Bottom(0), 100 - 5 - 40, 0.01f) << "upper left: under the top padding";
    EXPECT_NEAR(WorldRect(*items[1]).width, 80, 0.01f) << "children keep their size";
    // Left padding, three widths, two gaps and right padding: 226. A gap kept for the hidden child
    // would make it 246.
    EXPECT_NEAR(layout->preferredWidth(), 10 + 50 + 20 + 80 + 20 + 40 + 6, 0.01f);
    // The tallest child plus the top and bottom padding of 5 and 15.
    EXPECT_NEAR(layout->preferredHeight(), 40 + 20, 0.01f);
}

TEST_F(Row, AlignmentPlacesTheRowInTheFreeSpace) {
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->LayoutRebuild();
    // 500 - 226 leaves 274. Centring puts half of it, 137, before the first child, which then
    // starts at 147.
    const float surplus = 500 - layout->preferredWidth();
    EXPECT_NEAR(Left(0), 10 + surplus / 2, 0.01f);
    // Height is centred between the paddings, not in the whole row: 100 - 20 - 40 leaves 40, so
    // the child sits 20 above the bottom padding, at 35.
    EXPECT_NEAR(Bottom(0), 15 + (100 - 20 - 40) / 2.0f, 0.01f);
    layout->childAlignment = TextAnchor::LowerRight;
    layout->LayoutRebuild();
    EXPECT_NEAR(WorldRect(*items[3]).xMax(), 500 - 6, 0.01f);
    EXPECT_NEAR(Bottom(3), 15, 0.01f);
}

TEST_F(Row, RebuildsEachFrameWhenChildrenChange) {
    // No LayoutRebuild call here: running a frame has to be enough.
    Frames(1);
    EXPECT_NEAR(Left(3), 180, 0.01f);
    items[2]->gameObject()->SetActive(true);
    Frames(1);
    // The child shown again takes the place at 180 and pushes the last one on by its width of 30
    // and a gap, to 230.
    EXPECT_NEAR(Left(2), 180, 0.01f);
    EXPECT_NEAR(Left(3), 180 + 30 + 20, 0.01f);
}

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
    Canvas* canvas = OverlayCanvas();
    RectTransform* rect = Element("Ok", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100});
    auto* button = rect->gameObject()->AddComponent<Button>();
    std::vector<std::string> heard;
    button->AddClickListener([&] { heard.push_back("first"); });
    // The returned number is the handle that RemoveClickListener needs later.
    const int second = button->AddClickListener([&] { heard.push_back("second"); });
    button->Press();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    button->RemoveClickListener(second);
    // Three presses follow that must not be heard, stopped by the button's own flag, by a group
    // above it and by an inactive object. Each block is lifted before the next is set, so each has
    // to work alone.
    button->interactable = false;
    button->Press();
    button->interactable = true;
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    button->Press();
    group->interactable = true;
    button->gameObject()->SetActive(false);
    button->Press();
    EXPECT_EQ(heard.size(), 2u);
    button->gameObject()->SetActive(true);
    // Only the first listener is left, so the count goes from 2 to 3; if the removal had failed it
    // would be 4.
    button->Press();
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(UiTest, PointerHitsTheTopmostElement) {
    Canvas* back = OverlayCanvas("Back");
    Canvas* front = OverlayCanvas("Front");
    // Puts this canvas above the other whatever the order of creation. Within it, the later
    // sibling Upper lies over Lower.
    front->sortingOrder = 5;
    RectTransform* lower = Element("Lower", front->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 400});
    RectTransform* upper = Element("Upper", front->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100});
    RectTransform* behind = Element("Behind", back->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    for (RectTransform* r : {lower, upper, behind}) r->gameObject()->AddComponent<Image>();
    int clicks = 0;
    lower->gameObject()->AddComponent<Button>()->AddClickListener([&] { ++clicks; });

    // Gives the hit names with the topmost first, the order in which RaycastAll returns them.
    auto names = [](Vector2 point) {
        std::vector<std::string> out;
        for (Graphic* g : UiRaycast::RaycastAll(point)) out.push_back(g->gameObject()->name);
        return out;
    };
    // On the 1080 x 1920 screen the centre is (540, 960). Upper covers x from 490 to 590 and Lower
    // from 340 to 740, so 690 misses Upper, and (10, 10) meets only the stretched Behind.
    EXPECT_EQ(names({540, 960}), (std::vector<std::string>{"Upper", "Lower", "Behind"}));
    EXPECT_EQ(names({540 + 150, 960}), (std::vector<std::string>{"Lower", "Behind"}));
    EXPECT_EQ(names({10, 10}), (std::vector<std::string>{"Behind"}));
    upper->gameObject()->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(UiRaycast::Click({540, 960}));
    EXPECT_EQ(clicks, 1) << "the picture on top no longer catches the pointer";
    // The group sits on the canvas object, so it takes Lower out of the hits along with everything
    // else on the front canvas.
    front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(names({540, 960}), (std::vector<std::string>{"Behind"}));
    // Click returns true because a graphic was hit, though Behind has no button and the count
    // stays at 1. It returns false below, where nothing is hit.
    EXPECT_TRUE(UiRaycast::Click({540, 960}));
    EXPECT_EQ(clicks, 1);
    back->SetEnabled(false);
    EXPECT_FALSE(UiRaycast::Click({10, 10}));
}

// Interface parts written in a scene file, and their assets.
class UiFiles : public UiTest {
protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ui-files-" + std::to_string(::getpid()));
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(dir / "UI");
        Resources::SetRoot(dir);
    }
    // The base class finishes first, then the assets are dropped and the root is reset before the
    // folder goes, so later tests do not look for assets in a deleted folder.
    void TearDown() override {
        UiTest::TearDown();
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Malformed text makes parse throw, which fails the test. The built roots are attached to the
    // world before they are returned.
    std::vector<GameObject*> Load(const std::string& text) {
        std::vector<GameObject*> roots = BuildObjects(nlohmann::json::parse(text), "ui scene");
        for (GameObject* root : roots) World::Get().Attach(root);
        return roots;
    }
};

TEST_F(UiFiles, InterfaceLoadsFromAScene) {
    // Has to exist before the scene is built, since the gauge's image refers to it, without the
    // .json ending. The png is not written at all; the size comes from this file.
    Write("UI/Coin.json", R"({"type": "Sprite", "fields": {"texture": "UI/coin.png", "size": [64, 48]}})");
    // Enums are written as numbers: image type 3 is Filled and alignment 4 is MiddleCenter. The
    // button names its target by the id "label", not by the object's name.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"name": "Gauge", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                               "sizeDelta": [10, 10], "anchoredPosition": [20, -30]}},
          {"type": "Image", "fields": {"sprite": "asset:UI/Coin", "type": 3, "fillAmount": 4, "color": [1, 0, 0, 1]}}]},
        {"name": "Label", "id": "label", "components": [
          {"type": "RectTransform"}, {"type": "Text", "fields": {"text": "0", "fontSize": 40, "alignment": 4}}]},
        {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Button", "fields": {"onClick": [
          {"target": "label", "component": "Text", "method": "SetText", "arg": "clicked"}]}}]}
      ]}]})");
    GameObject* gauge = GameObject::Find("Gauge");
    ASSERT_NE(gauge, nullptr);
    auto* image = gauge->GetComponent<Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f) << "a file's fill amount is limited too";
    EXPECT_EQ(image->type, Image::Type::Filled);
    ASSERT_NE(image->sprite.get(), nullptr);
    image->SetNativeSize();
    // SetNativeSize replaces the 10 x 10 of the file with the sprite's 64 x 48. The pivot is the
    // top left corner, 20 in and 30 down, so the bottom edge is at 1920 - 30 - 48 = 1842.
    ExpectRect(WorldRect(*gauge->GetComponent<RectTransform>()), {20, 1920 - 30 - 48, 64, 48});
    auto* text = GameObject::Find("Label")->GetComponent<Text>();
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    // Nothing was registered in code: the call written in the file must find the label's Text and
    // pass it the argument.
    GameObject::Find("Ok")->GetComponent<Button>()->Press();
    EXPECT_EQ(text->text, "clicked");
}

TEST_F(UiFiles, BadSpriteFilesAreRefusedWithTheReason) {
    // named is a piece of text the error must contain, so a file refused for some other reason
    // does not pass.
    struct Case {
        const char* file;
        const char* text;
        const char* named;
    } cases[] = {
        {"UI/Flat.json", R"({"type": "Sprite", "fields": {"texture": "UI/a.png", "size": [0, 10]}})", "size"},
        {"UI/Escape.json", R"({"type": "Sprite", "fields": {"texture": "../../etc/passwd"}})", "leaves the assets folder"},
        {"UI/Absolute.json", R"({"type": "Sprite", "fields": {"texture": "/etc/passwd"}})", "absolute"},
        {"UI/Typo.json", R"({"type": "Sprite", "fields": {"textur": "UI/a.png"}})", "textur"},
    };
    for (const Case& c : cases) {
        Write(c.file, c.text);
        std::string path(c.file);
        // Cuts the five characters of ".json", because assets are loaded by a path without its
        // ending: "UI/Flat.json" becomes "UI/Flat".
        path = path.substr(0, path.size() - 5);
        try {
            Resources::LoadOrThrow(path);
            // Records a failure without leaving the loop, so the remaining files are still tried.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

}  // namespace engine::test
