/*
 * Checks cubic Bezier paths and their resampling into evenly spaced vertices against curves whose
 * length and points can be worked out by hand. A BezierPath is made from control points or from
 * anchors and refuses input that forms no segments; a VertexPath is then built from it with a
 * spacing and answers questions by distance or by nearest point. The small builders at the top
 * supply a line, a parabola and a right-angled corner, and the parabola's exact arc length serves
 * as the reference for points on a curve. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

namespace engine {
namespace {

// A straight line from (0,0,0) to (10,0,0) with its control points on the anchors, so the curve's own
// parameter runs unevenly along it: only spacing by length gives evenly placed points.
BezierPath StraightLine() { return BezierPath({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, false); }

// The parabola y = x^2 for x in [0, 1]: the quadratic curve (0,0) (0.5,0) (1,1) raised to a cubic.
BezierPath Parabola() { return BezierPath({{0, 0, 0}, {1.0f / 3, 0, 0}, {2.0f / 3, 1.0f / 3, 0}, {1, 1, 0}}, false); }

// Arc length of y = x^2 from 0 to x.
double ParabolaArc(double x) { return x * std::sqrt(1 + 4 * x * x) / 2 + std::asinh(2 * x) / 4; }

// (0,0,0) -> (10,0,0) -> (10,0,5), two straight segments meeting at a right angle.
BezierPath Corner() {
    // Seven points make two segments, with anchors at indices 0, 3 and 6. The control points lie
    // on the legs, which keeps them straight. The legs are 10 and 5 long, so distance 12.5 is 2.5
    // into the second.
    return BezierPath({{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}, {10, 0, 2}, {10, 0, 3}, {10, 0, 5}}, false);
}

// Compares each axis by itself, so the distance between the points may be somewhat larger than the
// tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(BezierPathTest, RejectsPointCountsThatDoNotFormSegments) {
    struct Case {
        int count;
        bool closed;
    };
    // An open path needs 3n + 1 points: 4, 7, 10. A closed one needs 3n, since its last segment
    // ends on the first point, and at least 6, as 3 is refused. That is why 7 is wrong when closed
    // but fine when open.
    for (Case c : {Case{0, false}, Case{3, false}, Case{5, false}, Case{3, true}, Case{4, true}, Case{7, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << (c.closed ? " closed" : " open"));
        std::vector<Vector3> points(static_cast<size_t>(c.count));
        // A try block is used instead of EXPECT_THROW because the message is checked too: it must
        // give the count that was received.
        try {
            BezierPath path(points, c.closed);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("got " + std::to_string(c.count)), std::string::npos) << e.what();
        }
    }
    // Four points are a valid count, so here it is the NaN coordinate that is refused. The next
    // two lines show that coinciding points are accepted: (7 - 1) / 3 = 2 segments open and 9 / 3
    // = 3 closed.
    EXPECT_THROW(BezierPath({{0, 0, 0}, {NAN, 0, 0}, {1, 0, 0}, {1, 0, 0}}, false), std::invalid_argument);
    EXPECT_EQ(BezierPath(std::vector<Vector3>(7), false).NumSegments(), 2);
    EXPECT_EQ(BezierPath(std::vector<Vector3>(9), true).NumSegments(), 3);
}

TEST(BezierPathTest, ClosedPathReturnsToItsFirstAnchor) {
    BezierPath loop({{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {2, 0, -1}, {1, 0, -1}}, true);
    // Six points closed give two segments. The second uses points 3, 4 and 5 and then wraps round
    // to point 0, which is also where parameter 2.0, the end of the path, must land.
    EXPECT_EQ(loop.GetPointsInSegment(1)[3], Vector3(0, 0, 0));
    EXPECT_EQ(loop.Evaluate(2.0), Vector3(0, 0, 0));
    EXPECT_THROW(loop.GetPointsInSegment(2), std::out_of_range);
}

TEST(BezierPathTest, FromAnchorsRunsThroughEveryAnchor) {
    std::vector<Vector3> anchors{{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {10, 0, 8}};
    BezierPath open = BezierPath::FromAnchors(anchors, false);
    ASSERT_EQ(open.NumSegments(), 3);
    // A whole parameter value i is the start of segment i, and the last one is the end of the
    // path. The comparison is exact, so anchors must come through without rounding.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(open.Evaluate(i), anchors[static_cast<size_t>(i)]) << i;
    // Smooth: the tangent leaving an anchor is the tangent arriving at it.
    Vector3 in = open.GetPointsInSegment(0)[3] - open.GetPointsInSegment(0)[2];
    Vector3 out = open.GetPointsInSegment(1)[1] - open.GetPointsInSegment(1)[0];
    // The vectors are normalized because smoothness needs the same direction on both sides of the
    // anchor, not control points at the same distance.
    ExpectNear(in.normalized(), out.normalized(), 1e-5f);

    BezierPath closed = BezierPath::FromAnchors(anchors, true);
    // Closing adds a segment from the last anchor back to the first, so four anchors give four
    // segments instead of three.
    EXPECT_EQ(closed.NumSegments(), 4);
    EXPECT_EQ(closed.Evaluate(4.0), anchors[0]);

    // An open path needs at least two anchors; for a closed one two are still too few.
    EXPECT_THROW(BezierPath::FromAnchors({{0, 0, 0}}, false), std::invalid_argument);
    EXPECT_THROW(BezierPath::FromAnchors({{0, 0, 0}, {1, 0, 0}}, true), std::invalid_argument);
}

TEST(VertexPathTest, LengthMatchesKnownValues) {
    struct Case {
        const char* name;
        BezierPath path;
        double expected;
        double tolerance;
    };
    const float k = 0.5522847f * 10;  // control distance of the usual quarter-circle cubic, radius 10
    // The quarter circle gets a wider tolerance because a cubic only approximates an arc: its
    // radius is off by up to about 0.03 percent, a few millimetres on a length of 15.7.
    Case cases[] = {
        {"straight", StraightLine(), 10.0, 1e-4},
        {"parabola", Parabola(), ParabolaArc(1.0), 1e-4},
        {"corner", Corner(), 15.0, 1e-4},
        {"quarter circle", BezierPath({{10, 0, 0}, {10, 0, k}, {k, 0, 10}, {0, 0, 10}}, false), 5 * M_PI, 5e-3},
    };
    for (const Case& c : cases) {
        // The length must not depend on the spacing. Adding up straight chords 0.5 long would cut
        // the parabola's bend and miss 1.4789 by more than the tolerance.
        for (float spacing : {0.5f, 0.1f, 0.01f}) {
            SCOPED_TRACE(testing::Message() << c.name << " spacing " << spacing);
            VertexPath path(c.path, spacing);
            EXPECT_NEAR(path.length(), c.expected, c.tolerance);
            EXPECT_FLOAT_EQ(path.distances().back(), path.length());
            EXPECT_EQ(path.vertices().back(), c.path.Evaluate(c.path.NumSegments()));
        }
    }
}

TEST(VertexPathTest, VerticesAreEvenlySpacedAlongTheCurve) {
    VertexPath path(Parabola(), 0.05f);
    // Two things are checked for each vertex: it lies on the curve, and its stored distance is the
    // true arc length up to it.
    for (size_t i = 0; i < path.vertices().size(); ++i) {
        const Vector3 v = path.vertices()[i];
        EXPECT_NEAR(v.y, v.x * v.x, 1e-4) << i;
        EXPECT_NEAR(ParabolaArc(v.x), path.distances()[i], 1e-4) << i;
    }
    // The loop leaves out the last gap, which takes the remainder. The length of about 1.479 holds
    // 29 steps of 0.05, and some 0.029 is left over.
    for (size_t i = 1; i + 1 < path.distances().size(); ++i)
        EXPECT_NEAR(path.distances()[i] - path.distances()[i - 1], 0.05f, 1e-6f);
}

TEST(VertexPathTest, TooFineASpacingIsWidenedToTheVertexLimit) {
    // A spacing of 0.0005 over 1000 units would need two million vertices. The limit wins over the
    // requested spacing, and length and lookups must stay accurate all the same.
    VertexPath path(BezierPath({{0, 0, 0}, {300, 0, 0}, {700, 0, 0}, {1000, 0, 0}}, false), 0.0005f);
    EXPECT_LE(path.NumPoints(), VertexPath::kMaxVertices);
    EXPECT_NEAR(path.length(), 1000.0f, 0.01f);
    EXPECT_NEAR(path.GetPointAtDistance(612.5f).x, 612.5f, 0.01f);
}

TEST(VertexPathTest, RejectsASpacingThatIsNotPositive) {
    // NaN needs a check of its own kind, since it compares false with everything and would slip
    // past a plain test for zero or less. Infinity is refused too.
    for (float spacing : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_THROW(VertexPath(StraightLine(), spacing), std::invalid_argument);
}

TEST(VertexPathTest, PointAtDistanceWithEachEndRule) {
    VertexPath path(StraightLine(), 0.1f);
    struct Case {
        float distance;
        EndOfPathInstruction end;
        float expectedX;
    };
    const auto Stop = EndOfPathInstruction::Stop, Loop = EndOfPathInstruction::Loop,
               Reverse = EndOfPathInstruction::Reverse;
    // Stop clamps to 0 and 10, and NaN counts as the start. Loop wraps by the length, so -1
    // becomes 9 and 25 becomes 5. Reverse runs there and back over 20: 12 is 2 back from the end,
    // giving 8, and 21 is 1 into the next round.
    const Case cases[] = {
        {0, Stop, 0},       {2.5f, Stop, 2.5f}, {4.0f, Stop, 4},  {10, Stop, 10},
        {10.05f, Stop, 10}, {250, Stop, 10},    {-3, Stop, 0},    {INFINITY, Stop, 10},
        {NAN, Stop, 0},     {12, Loop, 2},      {-1, Loop, 9},    {25, Loop, 5},
        {12, Reverse, 8},   {21, Reverse, 1},   {-2, Reverse, 2}, {7.33f, Loop, 7.33f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " rule " << static_cast<int>(c.end));
        ExpectNear(path.GetPointAtDistance(c.distance, c.end), {c.expectedX, 0, 0}, 1e-3f);
    }
}

TEST(VertexPathTest, PointAtDistanceOnTheCurve) {
    VertexPath path(Parabola(), 0.1f);
    // 0.33 and 1.47 fall between vertices that are 0.1 apart, hence a wider tolerance than the
    // 1e-4 asked at the vertices themselves.
    for (double d : {0.0, 0.33, 0.7, 1.2, 1.47}) {
        const Vector3 p = path.GetPointAtDistance(static_cast<float>(d), EndOfPathInstruction::Stop);
        EXPECT_NEAR(p.y, p.x * p.x, 2e-3) << d;
        EXPECT_NEAR(ParabolaArc(p.x), d, 2e-3) << d;
    }
    ExpectNear(path.GetPointAtDistance(100.0f, EndOfPathInstruction::Stop), {1, 1, 0}, 1e-5f);
}

TEST(VertexPathTest, DirectionAndRotationFollowTheTravel) {
    // The path is 15 long, so under Reverse a round trip is 30 and distance 28 is position 2, on
    // the first leg. The expected direction there is +x although the travel runs back towards the
    // start.
    VertexPath path(Corner(), 0.1f);
    const auto Stop = EndOfPathInstruction::Stop;
    ExpectNear(path.GetDirectionAtDistance(5, Stop), {1, 0, 0}, 1e-4f);
    ExpectNear(path.GetDirectionAtDistance(12.5f, Stop), {0, 0, 1}, 1e-4f);
    ExpectNear(path.GetDirectionAtDistance(99, Stop), {0, 0, 1}, 1e-4f);
    // Facing +x is a quarter turn to the right about the vertical axis.
    EXPECT_NEAR(Quaternion::Angle(path.GetRotationAtDistance(5, Stop), Quaternion::Euler(0, 90, 0)), 0.0f, 0.1f);
    // The second leg runs along +z, the forward axis of an unrotated object, so the expected
    // rotation is the identity.
    EXPECT_NEAR(Quaternion::Angle(path.GetRotationAtDistance(99, Stop), Quaternion::identity), 0.0f, 0.1f);
    // Reverse keeps the path's own direction on the way back.
    ExpectNear(path.GetDirectionAtDistance(28, EndOfPathInstruction::Reverse), {1, 0, 0}, 1e-4f);
    // A control point on its anchor has no derivative there; the direction still points along the path.
    ExpectNear(VertexPath(StraightLine(), 0.1f).GetDirectionAtDistance(0, Stop), {1, 0, 0}, 1e-4f);
}

TEST(VertexPathTest, ClosestPointAndItsDistanceAlongThePath) {
    // Distances on the second leg include the 10 of the first: the point at z = 2 is at 12.
    // Positions before the start or past the end are held to 0 and 15.
    VertexPath path(Corner(), 0.1f);
    struct Case {
        Vector3 position;
        Vector3 expectedPoint;
        float expectedDistance;
    };
    const Case cases[] = {
        {{3, 0, 5}, {3, 0, 0}, 3},     // beside the first leg
        {{-4, 2, 0}, {0, 0, 0}, 0},    // before the start
        {{12, 0, 2}, {10, 0, 2}, 12},  // beside the second leg
        {{10, 0, 9}, {10, 0, 5}, 15},  // past the end
        {{6, 0, -1}, {6, 0, 0}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.ToString());
        ExpectNear(path.GetClosestPointOnPath(c.position), c.expectedPoint, 1e-3f);
        EXPECT_NEAR(path.GetClosestDistanceAlongPath(c.position), c.expectedDistance, 1e-3f);
    }
}

TEST(VertexPathTest, ClosestDistanceLeadsBackToTheClosestPoint) {
    VertexPath path(Parabola(), 0.1f);
    // The samples lie above, below, out of the plane of and beyond the end of the curve. For each,
    // the distance and the point found must describe the same place.
    for (Vector3 p : {Vector3(0.2f, 0.5f, 0), Vector3(1, 0, 0), Vector3(0.6f, 0.3f, 2), Vector3(3, 3, 0)}) {
        const float d = path.GetClosestDistanceAlongPath(p);
        ExpectNear(path.GetPointAtDistance(d, EndOfPathInstruction::Stop), path.GetClosestPointOnPath(p), 1e-4f);
    }
    // On the curve, a point is its own closest point.
    const Vector3 on = path.GetPointAtDistance(0.8f, EndOfPathInstruction::Stop);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath(on), 0.8f, 1e-4f);
}

TEST(VertexPathTest, ClosedPathLoopsSeamlessly) {
    // Straight lines between these anchors add up to 40, so 35 is a loose lower bound that does
    // not depend on how the control points are chosen.
    VertexPath path(BezierPath::FromAnchors({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true), 0.1f);
    const float length = path.length();
    EXPECT_GT(length, 35.0f);
    EXPECT_TRUE(path.isClosed());
    ExpectNear(path.GetPointAtDistance(length + 3, EndOfPathInstruction::Loop), path.GetPointAtDistance(3), 1e-3f);
    ExpectNear(path.GetPointAtDistance(length, EndOfPathInstruction::Stop), {0, 0, 0}, 1e-4f);
}

TEST(VertexPathTest, PathOfZeroLengthIsASinglePoint) {
    // Four equal points pass the count check but give a length of zero. Loop and Reverse must not
    // divide by that length, and with no travel to follow the direction falls back to forward.
    VertexPath path(BezierPath(std::vector<Vector3>(4, Vector3(1, 2, 3)), false), 0.1f);
    EXPECT_EQ(path.length(), 0.0f);
    for (auto end : {EndOfPathInstruction::Loop, EndOfPathInstruction::Reverse, EndOfPathInstruction::Stop}) {
        EXPECT_EQ(path.GetPointAtDistance(5, end), Vector3(1, 2, 3));
        EXPECT_EQ(path.GetDirectionAtDistance(5, end), Vector3::forward);
    }
    EXPECT_EQ(path.GetClosestPointOnPath({9, 9, 9}), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace engine
