#pragma once
// A path of cubic Bezier segments, stored as the designer writes it:
//   open:   A0 C0 C0' A1 C1 C1' A2 ... An          (3n + 1 points, n segments)
//   closed: A0 C0 C0' A1 ... An Cn Cn'  -> back to A0 (3n points, n segments)
// Anchors (A) lie on the path; the two control points between them shape the segment.
#include <array>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class BezierPath {
public:
    // Throws std::invalid_argument, naming the count, when the points do not form whole segments.
    BezierPath(std::vector<Vector3> points, bool isClosed);

    // Anchors only; the control points are placed so the path runs smoothly through every anchor
    // (Catmull-Rom tangents). Needs at least two anchors (three when closed).
    static BezierPath FromAnchors(const std::vector<Vector3>& anchors, bool isClosed);

    const std::vector<Vector3>& points() const { return points_; }
    bool isClosed() const { return isClosed_; }
    int NumSegments() const;
    int NumAnchors() const { return static_cast<int>((points_.size() + (isClosed_ ? 0 : 2)) / 3); }
    // The four points of segment i: anchor, control, control, next anchor.
    std::array<Vector3, 4> GetPointsInSegment(int segment) const;

    // Position and derivative along the whole path by a parameter u in [0, NumSegments()]:
    // the integer part picks the segment, the fraction is t within it.
    Vector3 Evaluate(double u) const;
    Vector3 Derivative(double u) const;

    static Vector3 EvaluateCubic(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t);
    static Vector3 EvaluateCubicDerivative(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                                           float t);

private:
    const Vector3& PointAt(size_t index) const { return points_[index % points_.size()]; }
    void SegmentAndT(double u, int& segment, float& t) const;

    std::vector<Vector3> points_;
    bool isClosed_ = false;
};

}  // namespace engine
