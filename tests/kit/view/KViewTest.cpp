/*
 * Drives KView through showing, hiding, stacking and discarding views, with a component that
 * journals its callbacks in place of real screens. SetUp prepares the templates first, because
 * Make copies their pointers into the view infos, and then attaches a default KView on which most
 * tests act. Make lays out three layers with different rules, so the layer a test picks decides
 * which rule it exercises. Once shown, a view is represented by a context: listContexts also keeps
 * hidden ones for reuse, while a layer's stack holds those on display. No frame has to pass
 * between a call and its checks, except where a test steps one itself.
 */
#include <stdexcept>

#include "engine/anim/Register.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Register.h"
#include "kit/view/KView.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns a reference to a single list that outlives each test, so SetUp has to empty it or lines
// of an earlier test would remain.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// A view that writes every callback it hears, with the current context's view id.
class JournalView : public KViewBase {
    ENGINE_TYPE(JournalView)
public:
    bool failOnShow = false;
    // The failure test sets the flag on the template while the throw comes from the view built
    // from it, so the flag has to be a visited field and not just a member.
    void Fields(engine::FieldVisitor& v) override { v("failOnShow", failOnShow); }
    // The base class runs first because Log reads _context, which this class never sets itself.
    void Init(KViewContext& context) override {
        KViewBase::Init(context);
        Log("Init");
    }
    void OnBeforeShow() override {
        // Logged before the throw, so the journal has the line even when the hook fails.
        Log("BeforeShow");
        if (failOnShow) throw std::runtime_error("view broke");
    }
    void OnAfterShow() override { Log("AfterShow"); }
    void OnBeforeHide() override { Log("BeforeHide"); }
    void OnAfterHide() override { Log("AfterHide"); }
    KViewContext* context() const { return _context; }

private:
    // Writes a line such as "A:BeforeShow". If KView's current context is not the one this view
    // belongs to, the line gets a suffix, and a test that compares the journal exactly then fails
    // without a separate check.
    void Log(const char* hook) {
        KViewContext* current = KView::currentContext();
        Journal().push_back(gameObject()->name + ":" + hook + (current == _context ? "" : " (wrong context)"));
    }
};

// Fixture with five templates and one default KView. Tests that change a template do so before the
// first show of its view, since the built instance is a separate object.
class KViewTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        engine::TypeRegistry::Get().Add<JournalView>();
        engine::RegisterAnimTypes();
        engine::RegisterUiTypes();
        Journal().clear();
        for (const char* id : {"A", "B", "P", "Q", "S"}) {
            // The template for A is named "TA", so an instance called "A" proves that the name
            // comes from the view id and not from the template.
            engine::GameObject* view = engine::GameObject::CreateDetached(std::string("T") + id);
            view->AddComponent<JournalView>();
            templates[id] = view;
        }
        // Comes after the templates, because Make looks them up by id and would otherwise store
        // null pointers in the view infos.
        kView = Make("main", true);
    }

    // MAIN replaces, POPUP stacks and may be emptied, SYSTEM stacks, allows duplicates and may not be emptied.
    KView* Make(const std::string& id, bool asDefault, const std::string& initViewId = "") {
        // The root stays detached until ids, layers, infos and aliases are in place. Attaching is
        // what opens initViewId, so layers or infos added later would be missing for that start-up
        // view.
        engine::GameObject* root = engine::GameObject::CreateDetached("UI " + id);
        auto* view = root->AddComponent<KView>();
        view->kViewId = id;
        view->useAsDefault = asDefault;
        view->initViewId = initViewId;
        struct LayerSetup {
            const char* id;
            bool allowEmpty, allowStack, allowDuplicated;
        };
        // The order matters: view infos refer to these layers by index, and aliases list their
        // entries in the same order. Moving a row would send views to another layer.
        for (const LayerSetup& setup : {LayerSetup{"MAIN", false, false, false}, LayerSetup{"POPUP", true, true, false},
                                      LayerSetup{"SYSTEM", false, true, true}}) {
            engine::GameObject* parent = engine::GameObject::CreateDetached(setup.id);
            parent->AddComponent<engine::RectTransform>();
            engine::World::LinkParent(*parent->transform(), root->transform());
            KViewLayer layer;
            layer.id = setup.id;
            layer.parent = parent->transform();
            layer.allowEmpty = setup.allowEmpty;
            layer.allowStack = setup.allowStack;
            layer.allowDuplicated = setup.allowDuplicated;
            view->viewLayers.push_back(layer);
        }
        auto info = [&](const std::string& viewId, int layer) {
            KViewInfo i;
            i.viewId = viewId;
            // The map's operator[] adds a null entry for an unknown id, so a new view here also
            // needs its id in SetUp's list.
            i.templateObject = templates[viewId];
            i.layerIndex = layer;
            view->viewInfos.push_back(i);
        };
        info("A", 0);
        info("B", 0);
        info("P", 1);
        info("Q", 1);
        info("S", 2);
        // An alias has one entry per layer, in layer order. Home aims A at MAIN and S at SYSTEM;
        // in Keep the dash leaves MAIN as it is, while POPUP is emptied and S is shown on SYSTEM.
        view->aliases.push_back({"Home", {"A", "", "S"}});
        view->aliases.push_back({"Keep", {"-", "", "S"}});
        engine::World::Get().Attach(root);  // no frame passes: a KView serves from the moment it appears
        return view;
    }

    // Dereferences the lookup without a check, so it fits only the layer ids that Make creates.
    KViewLayer& Layer(const char* id) { return *kView->FindLayer(id); }
    // Lists the view ids on display from oldest to newest; a view shown twice on a layer with
    // duplicates appears twice.
    std::vector<std::string> Stack(const char* id) {
        std::vector<std::string> ids;
        for (KViewContext* c : Layer(id).stack) ids.push_back(c->info->viewId);
        return ids;
    }

    std::map<std::string, engine::GameObject*> templates;
    KView* kView = nullptr;
};

TEST_F(KViewTest, ShowingOnAReplacingLayerHidesTheLastViewFirst) {
    kView->ShowView("A");
    kView->ShowView("B");
    // Both hide callbacks of A come before B is even initialised, so the two views never overlap
    // on this layer.
    EXPECT_THAT(Journal(), ElementsAre("A:Init", "A:BeforeShow", "A:AfterShow", "A:BeforeHide", "A:AfterHide", "B:Init",
                                       "B:BeforeShow", "B:AfterShow"));
    EXPECT_THAT(Stack("MAIN"), ElementsAre("B"));
    // The current context is set for the length of a callback only; once ShowView has returned
    // there is none.
    EXPECT_EQ(KView::currentContext(), nullptr);
}

TEST_F(KViewTest, AViewIsBuiltInAContainerStretchedOverItsLayer) {
    // Passed as std::string on purpose: any_cast needs the exact stored type, and a plain literal
    // would be stored as a const char pointer.
    kView->ShowView("A", std::string("data"));
    KViewContext& context = *kView->listContexts.at(0);
    ASSERT_TRUE(context.holder);
    EXPECT_EQ(context.holder->gameObject()->name, "[Container] A");
    EXPECT_EQ(context.holder->transform()->parent(), Layer("MAIN").parent.get());
    // Anchors at opposite corners together with a zero size delta make the container as large as
    // its layer, whatever size the layer has.
    EXPECT_EQ(context.holder->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(context.holder->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(context.holder->sizeDelta(), engine::Vector2(0, 0));
    EXPECT_EQ(context.viewGO->name, "A");
    EXPECT_TRUE(context.viewGO->activeSelf());
    EXPECT_EQ(std::any_cast<std::string>(context.viewData), "data");
    EXPECT_EQ(context.ToString(), "KViewContext [layerId:MAIN viewId:A KViewId: main]");
    EXPECT_EQ(context.viewGO->GetComponent<JournalView>()->context(), &context);
}

TEST_F(KViewTest, ShowingPlaysTheViewsDefaultAnimation) {
    auto* animation = templates["P"]->AddComponent<engine::Animation>();
    animation->clip = "Open";
    engine::AnimationClip open;
    open.name = "Open";
    animation->clips.push_back(open);
    // With automatic play off, a playing clip can only have been started by ShowView.
    animation->playAutomatically = false;
    kView->ShowView("P");
    engine::Animation* played = kView->listContexts[0]->anim.get();
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->IsPlaying("Open"));
}

TEST_F(KViewTest, ShowingAVisibleViewAgainOnlyReplacesItsDataUnlessDuplicatesAreAllowed) {
    kView->ShowView("A", 1);
    Journal().clear();
    kView->ShowView("A", 2);
    // An empty journal shows that the second call ran no hook at all: the data was swapped on the
    // context that was already visible.
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_EQ(kView->listContexts.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(kView->listContexts[0]->viewData), 2);
    kView->ShowView("S");
    kView->ShowView("S");
    EXPECT_THAT(Stack("SYSTEM"), ElementsAre("S", "S"));
    // One context for A plus two for S. The S contexts must also have separate instances, or
    // hiding one would affect the other.
    EXPECT_EQ(kView->listContexts.size(), 3u);
    EXPECT_NE(kView->listContexts[1]->viewGO.get(), kView->listContexts[2]->viewGO.get());
}

TEST_F(KViewTest, AHiddenViewIsShownAgainWithTheSameInstance) {
    kView->ShowView("P");
    // Raw pointers are enough here, since hiding keeps the context, its instance and its container
    // alive; only the view data is dropped.
    KViewContext* context = kView->listContexts[0].get();
    engine::GameObject* instance = context->viewGO.get();
    engine::RectTransform* container = context->holder.get();
    kView->HideLayer("POPUP");
    EXPECT_FALSE(instance->activeSelf());
    EXPECT_FALSE(context->viewData.has_value());
    kView->ShowView("P", 5);
    EXPECT_EQ(kView->listContexts.size(), 1u);
    EXPECT_EQ(context->viewGO.get(), instance);
    EXPECT_EQ(context->holder.get(), container);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(std::any_cast<int>(context->viewData), 5);
}

TEST_F(KViewTest, AnAliasLeavesEmptiesAndShowsLayerByLayer) {
    kView->ShowView("A");
    kView->ShowView("P");
    kView->ShowView("Keep");
    EXPECT_THAT(Stack("MAIN"), ElementsAre("A"));
    EXPECT_THAT(Stack("POPUP"), IsEmpty());
    EXPECT_THAT(Stack("SYSTEM"), ElementsAre("S"));
    // B now occupies MAIN, so Home has to replace it, whereas Keep had left A alone.
    kView->ShowView("B");
    kView->ShowView("Home");
    EXPECT_THAT(Stack("MAIN"), ElementsAre("A"));
}

TEST_F(KViewTest, HidingTheLastViewOfALayerThatMayNotBeEmptyIsRefused) {
    kView->ShowView("S");
    kView->HideLastView("SYSTEM");
    EXPECT_THAT(Warnings(), ElementsAre("Can not hide last View on layer: SYSTEM: allowEmpty == false!"));
    EXPECT_THAT(Stack("SYSTEM"), ElementsAre("S"));
    // The refusal depends on what would remain. With two S stacked, hiding one leaves one and is
    // allowed, but HideLayer would leave none and is refused with its own message.
    kView->ShowView("S");
    kView->HideLastView("SYSTEM");
    EXPECT_THAT(Stack("SYSTEM"), ElementsAre("S"));
    kView->HideLayer("SYSTEM");
    EXPECT_THAT(Warnings().back(), "Can not hide layer SYSTEM: allowEmpty == false!");
}

TEST_F(KViewTest, PopupsReplaceEachOtherUnlessStacked) {
    KView::ShowPopup("P");
    KView::ShowPopup("Q");
    EXPECT_THAT(Stack("POPUP"), ElementsAre("Q"));
    // The third argument asks for stacking, so Q stays visible below P. Without it, the earlier
    // call for Q had hidden P.
    KView::ShowPopup("P", {}, true);
    EXPECT_THAT(Stack("POPUP"), ElementsAre("Q", "P"));
    // The newest is drawn on top.
    EXPECT_EQ(kView->listContexts[0]->holder->transform()->GetSiblingIndex(), 1);
    // Clears the whole popup layer, not just the newest popup.
    KView::HidePopup();
    EXPECT_THAT(Stack("POPUP"), IsEmpty());
}

TEST_F(KViewTest, CleanUpDestroysHiddenInstancesOnly) {
    KView::Goto("A");
    KView::Goto("B");  // hides A
    // A Ref compares equal to null once its object is destroyed, which a raw pointer could not
    // tell.
    const engine::Ref<engine::GameObject> oldA = kView->listContexts[0]->viewGO;
    KView::CleanUp();
    ASSERT_EQ(kView->listContexts.size(), 1u);
    EXPECT_EQ(kView->listContexts[0]->info->viewId, "B");
    EXPECT_EQ(oldA, nullptr);
    KView::Goto("A");
    ASSERT_EQ(kView->listContexts.size(), 2u);
    EXPECT_NE(kView->listContexts[1]->viewGO.get(), nullptr);
    // The children are counted after a frame, so a container whose removal waits for the end of
    // the frame is no longer included.
    Frames(1);
    EXPECT_EQ(Layer("MAIN").parent->childCount(), 2);  // B's container and A's new one
}

TEST_F(KViewTest, ShowListenersHearTheLayerAndViewOfEveryShow) {
    std::vector<std::string> shows;
    KEventExtension::AddListener(*kView, KView::EVENT_SHOW,
                                 Callable<void(const std::string&, const std::string&)>(
                                     [&](const std::string& layer, const std::string& view) { shows.push_back(layer + "/" + view); }));
    kView->ShowView("A");
    kView->ShowView("P");
    kView->HideLayer("POPUP");
    kView->ShowView("P");
    // Four calls give three entries: HideLayer reports nothing, and showing the hidden P again
    // counts as a show although its instance is reused.
    EXPECT_THAT(shows, ElementsAre("MAIN/A", "POPUP/P", "POPUP/P"));
}

TEST_F(KViewTest, MissingLayersViewsAndDefaultsAreReported) {
    // View A exists, so the warning is about the layer alone; the Z calls then cover an unknown
    // view with and without a valid layer.
    kView->ShowView("A", {}, "HUD");
    kView->ShowView("Z");
    kView->ShowView("Z", {}, "MAIN");
    kView->HideLayer("HUD");
    EXPECT_THAT(Warnings(), ElementsAre("Layer not found <HUD", "View not found <Z", "View not found <Z", "Layer not found <HUD"));
    engine::Object::Destroy(kView->gameObject());
    // Drops the four warnings checked above, so the next check counts one per static call made
    // without a default instance.
    log.Clear();
    KView::Goto("A");
    KView::ShowPopup("P");
    KView::HidePopup();
    KView::CleanUp();
    EXPECT_EQ(Warnings(), std::vector<std::string>(4, "KView's default instance not found!"));
}

TEST_F(KViewTest, OneDefaultInstanceAndUniqueIds) {
    // The newcomer loses: its default flag is switched off, and both the default and the lookup by
    // id keep pointing to the first KView.
    KView* second = Make("main", true);
    EXPECT_FALSE(second->useAsDefault);
    EXPECT_EQ(KView::defaultInstance(), kView);
    EXPECT_THAT(Warnings(), ElementsAre("Multiple KView instances enabled <useAsDefault>!", "Duplicated kViewId: main"));
    EXPECT_EQ(KView::GetKViewById("main"), kView);
    KView* other = Make("side", false, "B");
    EXPECT_EQ(KView::GetKViewById("side"), other);
    EXPECT_EQ(other->listContexts.size(), 1u);  // its start-up view
    engine::Object::Destroy(other->gameObject());
    EXPECT_EQ(KView::GetKViewById("side"), nullptr);
    EXPECT_TRUE(kView->gameObject()->keepAcrossLoads());
}

TEST_F(KViewTest, AFailingViewCallbackIsLoggedAndTheShowGoesOn) {
    templates["A"]->GetComponent<JournalView>()->failOnShow = true;
    std::vector<std::string> shows;
    KEventExtension::AddListener(*kView, KView::EVENT_SHOW,
                                 Callable<void(const std::string&, const std::string&)>(
                                     [&](const std::string&, const std::string& view) { shows.push_back(view); }));
    kView->ShowView("A");
    // The exception is caught inside ShowView and its message logged as a warning. The show still
    // completes: the listener is told, A is on the stack and the current context is cleared.
    EXPECT_THAT(Warnings(), ElementsAre("view broke"));
    EXPECT_THAT(shows, ElementsAre("A"));
    EXPECT_THAT(Stack("MAIN"), ElementsAre("A"));
    EXPECT_EQ(KView::currentContext(), nullptr);
}

TEST_F(KViewTest, DuplicateAliasNamesAreReportedAndTheFirstWins) {
    // Added after the KView was attached and still reported, so aliases are read no earlier than
    // at the ShowView call. Make's own Home comes first in the list and wins, hence A and not B.
    kView->aliases.push_back({"Home", {"B", "-", "-"}});
    kView->aliases.push_back({"", {"B", "-", "-"}});
    kView->ShowView("Home");
    EXPECT_THAT(Stack("MAIN"), ElementsAre("A"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Duplicated key found <Home!"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Key should not be null!"));
}

TEST_F(KViewTest, AViewButtonPlaysTheClickAndShowsItsView) {
    std::vector<std::string> sounds;
    // Registering the command here catches the button's sound request, so the test needs no sound
    // player.
    KApi::RegisterCommand("PlaySFX", [&](const KApi::Args& args) -> std::any {
        sounds.push_back(std::any_cast<std::string>(args.at("id")));
        return {};
    });
    auto* button = engine::GameObject::Create("Button")->AddComponent<KViewButton>();
    button->viewId = "B";
    button->OnClick();
    EXPECT_THAT(sounds, ElementsAre("click"));
    EXPECT_THAT(Stack("MAIN"), ElementsAre("B"));
    // The first click named no KView and reached the default one. With an id set, the click must
    // go to that KView only, so the default's popup layer stays empty.
    KView* side = Make("side", false);
    button->kViewId = "side";
    button->viewId = "P";
    button->layerId = "POPUP";
    button->OnClick();
    EXPECT_THAT(Stack("POPUP"), IsEmpty());
    EXPECT_EQ(side->FindLayer("POPUP")->stack.size(), 1u);
}

TEST_F(KViewTest, AKViewIsFoundByItsIdFromTheMomentItIsFirstEnabled) {
    KView* side = Make("side", false);
    // Checked without stepping a frame, since a button may look up its KView right after it
    // appears.
    EXPECT_EQ(KView::GetKViewById("side"), side);
    auto* button = engine::GameObject::Create("Button")->AddComponent<KViewButton>();
    button->kViewId = "side";
    button->viewId = "P";
    button->layerId = "POPUP";
    button->OnClick();
    EXPECT_EQ(side->FindLayer("POPUP")->stack.size(), 1u);
    // Enabled again later, it is the same registration, not a duplicate.
    side->SetEnabled(false);
    side->SetEnabled(true);
    EXPECT_EQ(KView::GetKViewById("side"), side);
    EXPECT_FALSE(log.Contains(engine::LogType::Warning, "Duplicated kViewId"));
}

TEST_F(KViewTest, AViewButtonTakesTheIdOfTheKViewAboveItUnlessItIsTheDefault) {
    KView* side = Make("side", false);
    engine::GameObject* underSide = engine::GameObject::Create("Button");
    underSide->transform()->SetParent(side->transform());
    auto* button = underSide->AddComponent<KViewButton>();
    button->FindKView();
    EXPECT_EQ(button->kViewId, "side");
    engine::GameObject* underMain = engine::GameObject::Create("Button");
    underMain->transform()->SetParent(kView->transform());
    auto* mainButton = underMain->AddComponent<KViewButton>();
    // Under the default KView no id is stored; a button without one already reaches the default
    // instance when clicked.
    mainButton->FindKView();
    EXPECT_EQ(mainButton->kViewId, "");
}

}  // namespace
}  // namespace kit::test
