// The snapping scroll view over a row of cards: the item positions, moving to an item, and the snap
// after a drag, at release or once the coasting has slowed.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "shell/ui/SnapScrollView.h"
#include "tests/CaseNames.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using engine::Vector2;

// A 1000-wide view at the screen's centre over a row of 600-wide cards 40 apart, with 200 of side
// margin: three cards make a content of 2280, so 1280 to scroll and card positions 0, 0.5 and 1.
class SnapScrollViewTest : public UiComponentsTest {
protected:
    // Builds the whole scene before the first frame runs, because the view reads its content,
    // layout row and item width at start. The tests rely on that first frame logging nothing: one
    // of them expects "index 1" to be the first entry in `heard`.
    void Build(int cards, float cardWidth = 600, float spacing = 40, int margin = 200) {
        engine::RectTransform* view = Element("View", canvas, {1000, 400});
        view->gameObject()->AddComponent<engine::Image>();
        content = Element("Content", view->gameObject(), {0, 300});
        // Anchors and pivot all sit at the left middle, so an anchored x of 0 puts the content's
        // left edge on the view's left edge, which is the unscrolled position.
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetAnchoredPosition({0, 0});
        auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        row->spacing = spacing;
        row->padding.left = row->padding.right = margin;
        engine::RectTransform* first = nullptr;
        for (int i = 0; i < cards; ++i) {
            engine::RectTransform* card = Element("Card" + std::to_string(i), content->gameObject(), {cardWidth, 300});
            card->gameObject()->AddComponent<engine::Image>();
            if (!first) first = card;
        }
        snap = view->gameObject()->AddComponent<SnapScrollView>();
        snap->content = engine::Ref<engine::RectTransform>(content);
        snap->HLG_Contents = engine::Ref<engine::HorizontalLayoutGroup>(row);
        // With no cards there is no first item to measure, so a template outside the content
        // supplies the card width without being counted as a card.
        snap->RTF_Item = engine::Ref<engine::RectTransform>(first ? first : Element("Template", nullptr, {cardWidth, 300}));
        // The three listeners share one log, so a test can check the order of different events as
        // well as their number.
        snap->OnBeginScrollEvent.Add([this] { heard.push_back("begin"); });
        snap->OnEndedScrollEvent.Add([this] { heard.push_back("ended"); });
        snap->OnChangeItemIndexEvent.Add([this](int i) { heard.push_back("index " + std::to_string(i)); });
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        Frames(1);  // Init and ResetItemNormals at start
    }
    float Position() const { return snap->horizontalNormalizedPosition(); }
    // Runs frames until the snap under way is over.
    void Settle() {
        // The cap of 100 frames, 6.25 s at 0.0625 s each, lets a snap that never ends show up as a
        // failed expectation instead of a hang.
        for (int i = 0; i < 100 && snap->isSnapping(); ++i) Frames(1);
    }

    engine::RectTransform* content = nullptr;
    SnapScrollView* snap = nullptr;
    engine::EventSystem* events = nullptr;
    std::vector<std::string> heard;
    static constexpr Vector2 kCentre{500, 1000};
};

// The size of `normals` is also the expected item count, so an empty list stands for a view with
// no positions at all.
struct Layout {
    const char* name;
    int cards;
    float cardWidth;
    int margin;
    std::vector<float> normals;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SnapLayouts : public SnapScrollViewTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SnapLayouts, GiveOnePositionPerCardTheScrollCanReach) {
    const Layout& c = GetParam();
    Build(c.cards, c.cardWidth, 40, c.margin);
    EXPECT_TRUE(snap->IsInited());
    // An assertion rather than an expectation, since the loop below indexes the view's list by the
    // size of the expected one.
    ASSERT_EQ(snap->TotalItemCount(), static_cast<int>(c.normals.size()));
    // For five cards the content is 5 * 600 + 4 * 40 + 2 * 200 = 3560, leaving 2560 to scroll.
    // Neighbouring cards are 640 apart, which gives steps of 0.25.
    for (size_t i = 0; i < c.normals.size(); ++i) EXPECT_NEAR(snap->itemNormals()[i], c.normals[i], 1e-5f) << i;
    // Setting a position starts a snap of its own, so it has to finish and its events be cleared
    // before the silence of the calls below means anything.
    snap->SetHorizontalNormalizedPosition(0.0f);
    Settle();
    heard.clear();
    // The size is the first index past the end, and for the empty list it is 0. One call jumps and
    // the other eases, so both paths are tried with a bad index.
    snap->GoItemPos(static_cast<int>(c.normals.size()), true);
    snap->GoItemPos(-1, false);
    // Five frames are 0.3125 s, longer than the 0.25 s of an eased move, so a move wrongly begun
    // would be visible by now.
    Frames(5);
    EXPECT_EQ(Position(), 0.0f) << "an index outside the list does nothing";
    EXPECT_TRUE(heard.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapLayouts,
    ::testing::Values(Layout{"three cards", 3, 600, 200, {0.0f, 0.5f, 1.0f}},
                      // (1000 - 600) / 2 = 200 of margin against 40 of spacing: no fourth position past the end.
                      Layout{"five cards", 5, 600, 200, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
                      Layout{"one card as wide as the view does not scroll", 1, 600, 200, {0.0f}},
                      // A card of 100 makes a margin of 450; no cards and no padding: a content of 0.
                      Layout{"content narrower than the margin", 0, 100, 0, {}}),
    ::tests::ByName());

TEST_F(SnapScrollViewTest, GoItemPosEasesFromTheCurrentCardOverAQuarterSecondOrJumps) {
    Build(3);
    snap->_curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    snap->GoItemPos(1, true);
    EXPECT_EQ(Position(), 0.5f);
    EXPECT_FALSE(snap->isSnapping()) << "not taken for the user scrolling: no snap follows";
    EXPECT_EQ(heard, (std::vector<std::string>{"index 1"}));

    snap->GoItemPos(2, false);
    Frames(2);  // 0.125 s of 0.25
    // Half the time has passed, so the curve is read at 0.5 and scaled by the distance from 0.5 to
    // 1.0. If the curve gives 0.5 there, the position is 0.75.
    EXPECT_NEAR(Position(), 0.5f + snap->_curve.Evaluate(0.5f) * 0.5f, 1e-5f);
    EXPECT_EQ(snap->ItemIndex(), 1) << "the index follows at the end";
    // This brings the total to 0.3125 s, past the end of the move. The comparison below is exact,
    // so the move must land on the card's own position and not merely close to it.
    Frames(3);
    EXPECT_EQ(Position(), 1.0f);
    EXPECT_EQ(snap->ItemIndex(), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"index 1", "index 2"})) << "a move to a card is not a snap: no end event";
    snap->GoItemPos(2, true);
    EXPECT_EQ(heard.size(), 2u) << "the same index again is not a change";
}

TEST_F(SnapScrollViewTest, APositionSetByCodeSnapsToTheNearestCardTheFirstOnATie) {
    Build(3);
    struct Case {
        float position;
        int card;
    };
    // The cases share one view and run in order, each starting at the card where the last one
    // settled. Positions 0.25 and 0.75 lie exactly halfway between cards and go to the lower
    // index.
    for (const Case c : {Case{0.25f, 0}, Case{0.2f, 0}, Case{0.3f, 1}, Case{0.75f, 1}, Case{0.8f, 2}, Case{0.1f, 0}}) {
        SCOPED_TRACE(c.position);
        heard.clear();
        snap->SetHorizontalNormalizedPosition(c.position);
        EXPECT_EQ(snap->ItemIndex(), c.card) << "the index is set as the snap starts";
        Settle();
        EXPECT_EQ(Position(), snap->itemNormals()[static_cast<size_t>(c.card)]);
        // Only the last event is compared, because a case that keeps its card, such as 0.2 after
        // 0.25, has no index change to report.
        EXPECT_EQ(heard.back(), "ended");
    }
}

// A drag of 50 pixels, then `last` pixels over one frame of 0.0625 s, let go: the release velocity is
// last / 0.0625.
struct Release {
    const char* name;
    // Negative values move the pointer left. For example, 0.625 pixels in 0.0625 s is a velocity
    // of 10, and -100 pixels is -1600.
    float last;
    bool snapsAtRelease;
};

void PrintTo(const Release& release, std::ostream* os) { *os << release.name; }

class SnapReleases : public SnapScrollViewTest, public ::testing::WithParamInterface<Release> {};

// The two boundary cases differ by sign: a release at -10 snaps at once, while one at +10 coasts.
// A change to the comparison has to keep both.
TEST_P(SnapReleases, SnapAtOnceOnlyBelowTheThreshold) {
    const Release& c = GetParam();
    Build(3);
    // The middle card leaves room to scroll either way, so neither end of the content affects the
    // measured velocity.
    snap->SetHorizontalNormalizedPosition(0.5f);
    Settle();
    heard.clear();
    events->PointerDown(kCentre);
    Frames(1);
    // The first move gets the drag going in a frame of its own, so that the velocity at release
    // comes from the second move alone.
    events->PointerMove(kCentre + Vector2(-50, 0));
    Frames(1);
    events->PointerMove(kCentre + Vector2(-50 + c.last, 0));
    Frames(1);
    // No frame runs between the release and the check, so an immediate snap has to start while the
    // release itself is handled.
    events->PointerUp();
    EXPECT_EQ(snap->isSnapping(), c.snapsAtRelease);
    // A snap stops the coasting; without one the view coasts on at the release velocity.
    EXPECT_FLOAT_EQ(snap->velocity().x, c.snapsAtRelease ? 0.0f : c.last / 0.0625f);
    EXPECT_EQ(heard.front(), "begin");
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapReleases,
                         ::testing::Values(Release{"at rest", 0.0f, true},
                                           Release{"minus the threshold", -0.625f, true},
                                           Release{"just under the threshold", 0.62f, true},
                                           Release{"the threshold", 0.625f, false},
                                           Release{"fast", -100.0f, false}),
                         ::tests::ByName());

TEST_F(SnapScrollViewTest, AFastReleaseCoastsAndSnapsOnceTheSpeedIsWithinTheLimit) {
    Build(5);
    // A limit of 100 is far below the release speed of 100 / 0.0625 = 1600, so the view has to
    // coast for several frames first.
    snap->_snapLimitVelocity = 100.0f;
    events->PointerDown(kCentre);
    Frames(1);
    events->PointerMove(kCentre + Vector2(-50, 0));
    Frames(1);
    events->PointerMove(kCentre + Vector2(-150, 0));
    Frames(1);
    events->PointerUp();
    ASSERT_FLOAT_EQ(snap->velocity().x, -1600.0f);
    EXPECT_FALSE(snap->isSnapping());
    float speed = std::abs(snap->velocity().x);
    int frames = 0;
    // `speed` is taken just before each frame because the snap resets the velocity to 0, which
    // would hide the speed that led to it. The cap of 200 frames ends the loop if no snap ever
    // comes.
    while (!snap->isSnapping() && frames < 200) {
        EXPECT_GT(speed, snap->_snapLimitVelocity) << "no snap while faster than the limit";
        speed = std::abs(snap->velocity().x);
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(snap->isSnapping());
    // The speed in the snapping frame can no longer be read, so it is worked out from the last
    // one: the deceleration rate is the share kept per second, raised here to one frame's 0.0625
    // s.
    EXPECT_LE(speed * std::pow(snap->decelerationRate, 0.0625f), snap->_snapLimitVelocity) << "it snapped as the speed fell within";
    EXPECT_EQ(snap->velocity().x, 0.0f) << "the snap stops the coasting";
    // The target is read as the snap begins, so the checks below also prove that it does not
    // change on the way.
    const int index = snap->ItemIndex();
    Settle();
    EXPECT_EQ(Position(), snap->itemNormals()[static_cast<size_t>(index)]);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin", "index " + std::to_string(index), "ended"}));
}

TEST_F(SnapScrollViewTest, ADragStartStopsASnapAndDragLockIgnoresDrags) {
    Build(3);
    snap->SetHorizontalNormalizedPosition(0.3f);
    ASSERT_TRUE(snap->isSnapping());
    events->PointerDown(kCentre);
    // No frame passes between press and move, so the drag must stop the snap as soon as the move
    // is handled.
    events->PointerMove(kCentre + Vector2(-40, 0));
    EXPECT_FALSE(snap->isSnapping());
    EXPECT_TRUE(snap->isDragging());
    events->PointerUp();
    // Lets the snap that may follow this release finish, so that it cannot move the view or log
    // events during the locked part.
    Settle();

    snap->DragLock = true;
    heard.clear();
    const float before = Position();
    events->PointerDown(kCentre);
    // Without the lock this would scroll 200 of the 1280 available, about 0.16 of the range, so an
    // ignored drag is easy to tell from a small one.
    events->PointerMove(kCentre + Vector2(-200, 0));
    events->PointerUp();
    Frames(10);
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace shell::test
