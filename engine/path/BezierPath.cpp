/*
 * Checks, builds and evaluates chains of cubic curves. FromAnchors ends in the public constructor,
 * so its points pass the same checks, and later index arithmetic can rely on whole segments.
 * Evaluate and Derivative both split u into a segment and t, fetch that segment's four points and
 * weigh them.
 */
#include "engine/path/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

BezierPath::BezierPath(std::vector<Vector3> points, bool isClosed) : points_(std::move(points)), isClosed_(isClosed) {
    const size_t n = points_.size();
    if (isClosed_) {
        if (n < 6 || n % 3 != 0)
            throw std::invalid_argument("a closed Bezier path needs a multiple of 3 points (at least 6), got " +
                                        std::to_string(n));
    } else if (n < 4 || (n - 1) % 3 != 0) {
        throw std::invalid_argument("an open Bezier path needs 3n + 1 points (at least 4), got " + std::to_string(n));
    }
    for (const Vector3& p : points_)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::invalid_argument("a Bezier path point is not a finite number");
}

BezierPath BezierPath::FromAnchors(const std::vector<Vector3>& anchors, bool isClosed) {
    const int n = static_cast<int>(anchors.size());
    if (n < (isClosed ? 3 : 2))
        throw std::invalid_argument(std::string(isClosed ? "a closed" : "an open") + " path needs at least " +
                                    (isClosed ? "3" : "2") + " anchors, got " + std::to_string(n));
    // The neighbour of an end anchor of an open path is the anchor itself, so the path leaves it
    // heading straight for the next one.
    auto anchor = [&](int i) {
        // i - 1 can be -1 and % keeps the sign, hence the second step: with n = 4, -1 becomes 3.
        if (isClosed) return anchors[static_cast<size_t>(((i % n) + n) % n)];
        return anchors[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    std::vector<Vector3> points;
    const int segments = isClosed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        points.push_back(anchor(i));
        // The tangent at an anchor is half the step between its neighbours, and a cubic leaves its
        // start at three times the first control offset, hence the sixth. Open anchors at x = 0,
        // 6, 12 give the first segment controls at 1 and 4.
        points.push_back(anchor(i) + (anchor(i + 1) - anchor(i - 1)) / 6.0f);
        points.push_back(anchor(i + 1) - (anchor(i + 2) - anchor(i)) / 6.0f);
    }
    // A closed path stores no end anchor, because its last segment wraps to the first point.
    if (!isClosed) points.push_back(anchor(n - 1));
    return BezierPath(std::move(points), isClosed);
}

int BezierPath::NumSegments() const {
    return static_cast<int>(isClosed_ ? points_.size() / 3 : (points_.size() - 1) / 3);
}

std::array<Vector3, 4> BezierPath::GetPointsInSegment(int segment) const {
    if (segment < 0 || segment >= NumSegments())
        throw std::out_of_range("Bezier path segment " + std::to_string(segment) + " of " +
                                std::to_string(NumSegments()));
    const size_t i = static_cast<size_t>(segment) * 3;
    // With 6 closed points, segment 1 takes points 3, 4, 5 and then 0. On an open path the index
    // stays in range and nothing wraps.
    return {PointAt(i), PointAt(i + 1), PointAt(i + 2), PointAt(i + 3)};
}

void BezierPath::SegmentAndT(double u, int& segment, float& t) const {
    const int segments = NumSegments();
    u = std::clamp(u, 0.0, static_cast<double>(segments));
    // The end of the path belongs to the last segment: with 3 segments, u = 3 gives segment 2 and
    // t = 1. Beyond the ends u is clamped, so a closed path does not loop round.
    segment = std::min(static_cast<int>(std::floor(u)), segments - 1);
    t = static_cast<float>(u - segment);
}

Vector3 BezierPath::Evaluate(double u) const {
    int segment;
    float t;
    SegmentAndT(u, segment, t);
    auto p = GetPointsInSegment(segment);
    return EvaluateCubic(p[0], p[1], p[2], p[3], t);
}

// The rate is per unit of u, not per distance, so its length varies with the spacing of the
// points.
Vector3 BezierPath::Derivative(double u) const {
    int segment;
    float t;
    SegmentAndT(u, segment, t);
    auto p = GetPointsInSegment(segment);
    return EvaluateCubicDerivative(p[0], p[1], p[2], p[3], t);
}

// The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8.
Vector3 BezierPath::EvaluateCubic(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const float s = 1.0f - t;
    return a * (s * s * s) + b * (3.0f * s * s * t) + c * (3.0f * s * t * t) + d * (t * t * t);
}

Vector3 BezierPath::EvaluateCubicDerivative(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                                            float t) {
    const float s = 1.0f - t;
    return (b - a) * (3.0f * s * s) + (c - b) * (6.0f * s * t) + (d - c) * (3.0f * t * t);
}

}  // namespace engine
