/*
 * Checks how a tree of fixed depth files points into cells and answers nearest-item queries. An
 * added item sinks to one leaf, and a query is answered from the leaf that holds its own position,
 * so a closer item across a cell border is not seen. The order of the children decides who owns a
 * shared edge, and the order of items within a leaf settles ties. Items are told apart by hash
 * alone, and a cleared tree throws on further use.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "tests/CaseNames.h"
#include "util/quadtree/PointTree.h"

namespace {

using engine::Vector2;
using util::PointNode;
using util::PointTree;

// Counts the node itself plus everything below it. The leaf tally is added to and not reset, so
// the caller must start it at 0.
int CountCells(const PointNode<std::string>& node, int& leaves) {
    if (node.IsLastDepth()) ++leaves;
    int cells = 1;
    for (const auto& child : node.ChildNodes()) cells += CountCells(*child, leaves);
    return cells;
}

class PointTreeTest : public ::testing::Test {
protected:
    PointTree<std::string> tree{Vector2(0, 0), Vector2(8, 8), 3};
};

// Depth counts the root as a level: 1 + 4 + 16 = 21 cells, and the 8-wide area halves twice to
// leaves 2 wide.
TEST_F(PointTreeTest, IsBuiltCompleteWithChildrenInTheirOrder) {
    int leaves = 0;
    EXPECT_EQ(CountCells(tree.Root(), leaves), 21);
    EXPECT_EQ(leaves, 16);
    const auto& children = tree.Root().ChildNodes();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->Center(), Vector2(-2, -2));
    EXPECT_EQ(children[1]->Center(), Vector2(2, -2));
    EXPECT_EQ(children[2]->Center(), Vector2(-2, 2));
    EXPECT_EQ(children[3]->Center(), Vector2(2, 2));
    const auto& leaf = *children[0]->ChildNodes()[0];
    EXPECT_EQ(leaf.Size(), engine::Vector3(2, 2, 0));
    EXPECT_TRUE(leaf.IsLastDepth());
    EXPECT_FALSE(tree.Root().IsLastDepth());
}

TEST_F(PointTreeTest, ASharedCornerBelongsToTheFirstCellInChildOrder) {
    // The origin touches all four children. The first, centred on (-2, -2), takes it, and within
    // that one the last grandchild, spanning -2 to 0 on both axes, reaches the corner.
    tree.Add("origin", Vector2(0, 0));
    // The left-bottom child's right-top grandchild.
    EXPECT_EQ(tree.Root().ChildNodes()[0]->ChildNodes()[3]->ItemCount(), 1u);
    EXPECT_TRUE(tree.Root().InBound(Vector2(4, 4)));
    EXPECT_TRUE(tree.Root().InBound(Vector2(-4, -4)));
    EXPECT_FALSE(tree.Root().InBound(Vector2(4.01f, 0)));
}

TEST_F(PointTreeTest, AddingOutsideTheAreaIsReportedAndDropped) {
    engine::LogCapture log;
    tree.Add("corner", Vector2(4, 4));
    EXPECT_TRUE(log.entries().empty());
    tree.Add("outside", Vector2(4.01f, 0));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].type, engine::LogType::Error);
    EXPECT_EQ(log.entries()[0].condition, "[Marrowind.Util.Quadtree.Node.Add] 정보를 추가하지 못했습니다. pos: (4.01, 0.00)");
    std::string found;
    EXPECT_FALSE(tree.TryGetNearby(Vector2(3.9f, 0.1f), found));
    EXPECT_TRUE(tree.TryGetNearby(Vector2(3.9f, 3.9f), found));
    EXPECT_EQ(found, "corner");
}

struct Query {
    const char* name;
    Vector2 pos;
    bool found;
    std::string expected;
};

class PointTreeQueryTest : public ::testing::TestWithParam<Query> {};

TEST_P(PointTreeQueryTest, AnswersTheNearestItemOfTheQuerysOwnLeaf) {
    PointTree<std::string> tree(Vector2(0, 0), Vector2(8, 8), 3);
    tree.Add("A", Vector2(1.9f, 1.9f));
    tree.Add("B", Vector2(-0.1f, -0.1f));
    tree.Add("C", Vector2(-3, 3));
    tree.Add("D", Vector2(-2.5f, 2.5f));
    // A miss must overwrite the output too, so the cases that find nothing expect an empty string
    // instead of this one.
    std::string value = "stale";
    EXPECT_EQ(tree.TryGetNearby(GetParam().pos, value), GetParam().found);
    EXPECT_EQ(value, GetParam().expected);
}

// C and D share the leaf spanning x -4 to -2 and y 2 to 4. From (-2.75, 2.75) both are exactly
// 0.25 away on each axis, so the tie is real and not a matter of rounding.
INSTANTIATE_TEST_SUITE_P(
    Table, PointTreeQueryTest,
    ::testing::Values(Query{"OwnLeafOverANearerOne", Vector2(0.1f, 0.1f), true, "A"},  // B is much nearer
                      Query{"OnlyOneInTheLeaf", Vector2(-0.5f, -0.5f), true, "B"},
                      Query{"EmptyLeafBesideFullOnes", Vector2(3, -3), false, ""},
                      Query{"NearestOfTwoInALeaf", Vector2(-3.5f, 3.5f), true, "C"},
                      Query{"NearestOfTwoFromTheOtherSide", Vector2(-2.2f, 2.2f), true, "D"},
                      Query{"TieKeepsTheOneStoredFirst", Vector2(-2.75f, 2.75f), true, "C"},
                      Query{"OutsideTheArea", Vector2(9, 9), false, ""}),
    tests::ByName());

TEST(PointTreeDepthOneTest, OneLeafHoldsEverythingAndScansAll) {
    PointTree<int> tree(Vector2(0, 0), Vector2(2, 2), 1);
    engine::LogCapture log;
    tree.Add(1, Vector2(100, 100));  // no bounds test in a leaf
    tree.Add(2, Vector2(-50, 0));
    EXPECT_TRUE(log.entries().empty());
    int value = -1;
    // From (90, 90) item 1 is about 14 away and item 2 about 166; from the origin it is 141
    // against 50.
    EXPECT_TRUE(tree.TryGetNearby(Vector2(90, 90), value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(tree.TryGetNearby(Vector2(0, 0), value));
    EXPECT_EQ(value, 2);
}

TEST_F(PointTreeTest, AddingAgainStoresInTheNewLeafAndRemoveClearsEveryCopy) {
    tree.Add("A", Vector2(1, 1));
    tree.Add("A", Vector2(-3, -3));
    std::string value;
    EXPECT_TRUE(tree.TryGetNearby(Vector2(1.5f, 1.5f), value));
    EXPECT_TRUE(tree.TryGetNearby(Vector2(-3.5f, -3.5f), value));
    tree.Add("A", Vector2(1.5f, 1.5f));  // same leaf: replaced, not doubled
    EXPECT_EQ(tree.Root().ChildNodes()[3]->ChildNodes()[0]->ItemCount(), 1u);
    tree.Remove("A");
    EXPECT_FALSE(tree.TryGetNearby(Vector2(1.5f, 1.5f), value));
    EXPECT_FALSE(tree.TryGetNearby(Vector2(-3.5f, -3.5f), value));
    EXPECT_EQ(value, "");
    tree.Remove("never added");
}

TEST_F(PointTreeTest, RemovingKeepsTheOrderOfTheOthers) {
    tree.Add("first", Vector2(1, 1));
    tree.Add("second", Vector2(1.5f, 0.5f));
    tree.Add("third", Vector2(0.5f, 1.5f));  // as near to (1, 1) as "second"
    // The two that remain are equally near, so the one stored earlier must win. Filling the gap
    // with the last item would put "third" in front and change the answer.
    tree.Remove("first");
    std::string value;
    ASSERT_TRUE(tree.TryGetNearby(Vector2(1, 1), value));
    EXPECT_EQ(value, "second");
}

struct Twin {
    int id;
};

}  // namespace

// A std template cannot be specialized inside the unnamed namespace, which is therefore closed
// before this and reopened after it.
template <>
struct std::hash<Twin> {
    size_t operator()(const Twin&) const noexcept { return 42; }
};

namespace {

TEST(PointTreeIdentityTest, ItemsWithEqualHashesAreOneEntry) {
    PointTree<Twin> tree(Vector2(0, 0), Vector2(8, 8), 2);
    tree.Add(Twin{1}, Vector2(1, 1));
    tree.Add(Twin{2}, Vector2(2, 2));
    Twin value{0};
    // Both positions lie in the same 4-wide leaf. Had the twins stayed two entries, id 1 at
    // distance 0 would win; getting 2 shows that the later add replaced the earlier.
    ASSERT_TRUE(tree.TryGetNearby(Vector2(1, 1), value));
    EXPECT_EQ(value.id, 2);
}

TEST(PointTreeLimitsTest, DepthOutsideItsRangeIsRefused) {
    // Cells grow fourfold with each level: depth 13 would need (4^13 - 1) / 3 of them, about 22
    // million.
    EXPECT_THROW(PointTree<int>(Vector2(0, 0), Vector2(1, 1), 0), std::invalid_argument);
    EXPECT_THROW(PointTree<int>(Vector2(0, 0), Vector2(1, 1), 13), std::invalid_argument);
}

TEST_F(PointTreeTest, AClearedTreeIsSpent) {
    tree.Add("A", Vector2(1, 1));
    tree.Clear();
    EXPECT_TRUE(tree.Root().ChildNodes().empty());
    std::string value;
    EXPECT_THROW(tree.Add("B", Vector2(1, 1)), std::logic_error);
    EXPECT_THROW(tree.Remove("A"), std::logic_error);
    EXPECT_THROW(tree.TryGetNearby(Vector2(1, 1), value), std::logic_error);
}

}  // namespace
