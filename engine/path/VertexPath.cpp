/*
 * Turns a Bezier curve into vertices spaced by arc length and answers distance queries from them.
 * The constructor measures the curve with a fine table of chords, inverts that table to place the
 * vertices, then reduces the derivatives to unit tangents. Vertices, tangents and distances are
 * parallel arrays, and the distances must stay in ascending order because lookups use a binary
 * search. A query first folds its distance into 0..length, then finds the span around it, then
 * blends the values at the span's two ends.
 */
#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Fine samples of the curve by its parameter, with the arc length reached at each one.
struct ArcSample {
    // The whole part is the segment and the rest the place within it: 2.25 is a quarter of the way
    // through the third segment.
    double u;
    double distance;
};

// Enough fine steps per segment that chord length matches arc length far below the spacing.
int FineSteps(const std::array<Vector3, 4>& p, float spacing) {
    // The control polygon is never shorter than the curve, so it bounds the length from above. A
    // hull of 2 with spacing 0.1 gives 200 steps; a degenerate segment still gets 16.
    const double hull = Vector3::Distance(p[0], p[1]) + Vector3::Distance(p[1], p[2]) + Vector3::Distance(p[2], p[3]);
    const double steps = std::ceil(hull / spacing * 10.0);
    return static_cast<int>(std::clamp(steps, 16.0, 20000.0));
}

std::vector<ArcSample> SampleArcLength(const BezierPath& bezier, float spacing) {
    std::vector<ArcSample> samples{{0.0, 0.0}};
    Vector3 previous = bezier.Evaluate(0.0);
    double distance = 0.0;
    for (int s = 0; s < bezier.NumSegments(); ++s) {
        const int steps = FineSteps(bezier.GetPointsInSegment(s), spacing);
        for (int i = 1; i <= steps; ++i) {
            const double u = s + static_cast<double>(i) / steps;
            const Vector3 point = bezier.Evaluate(u);
            distance += Vector3::Distance(previous, point);
            samples.push_back({u, distance});
            previous = point;
        }
    }
    return samples;
}

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, float spacing) : isClosed_(bezier.isClosed()) {
    // Written as a negated test so that NaN fails too. FineSteps divides by the spacing, so this
    // must come before sampling.
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        throw std::invalid_argument("vertex spacing must be a positive number, got " + std::to_string(spacing));

    const std::vector<ArcSample> arc = SampleArcLength(bezier, spacing);
    const double total = arc.back().distance;
    double step = spacing;
    // Two below the limit leaves room for the start and end vertices whatever the rounding.
    if (total / step > kMaxVertices - 2) step = total / (kMaxVertices - 2);

    // One vertex every `step` along the curve, placed on the curve by inverting the arc table.
    size_t j = 0;
    for (int k = 0;; ++k) {
        // Multiplying instead of adding up keeps rounding errors from accumulating. A length of 1
        // with spacing 0.3 gives 0, 0.3, 0.6 and 0.9, and the end vertex added after the loop
        // closes a shorter gap of 0.1.
        const double target = k * step;
        // The small margin avoids a near-duplicate of the end vertex when the spacing divides the
        // length, as 0.25 does 1.
        if (k > 0 && target >= total - step * 1e-3) break;
        while (j + 1 < arc.size() - 1 && arc[j + 1].distance < target) ++j;
        // Targets only grow, so j never moves back and the table is walked once. A zero span,
        // where samples coincide, would otherwise divide by zero.
        const double span = arc[j + 1].distance - arc[j].distance;
        const double f = span > 0.0 ? std::clamp((target - arc[j].distance) / span, 0.0, 1.0) : 0.0;
        const double u = arc[j].u + (arc[j + 1].u - arc[j].u) * f;
        vertices_.push_back(bezier.Evaluate(u));
        tangents_.push_back(bezier.Derivative(u));
        distances_.push_back(static_cast<float>(target));
    }
    vertices_.push_back(bezier.Evaluate(bezier.NumSegments()));
    tangents_.push_back(bezier.Derivative(bezier.NumSegments()));
    distances_.push_back(static_cast<float>(total));
    length_ = static_cast<float>(total);

    // A control point on its anchor gives a zero derivative there; the chord to the neighbours
    // still says which way the path runs.
    const size_t n = vertices_.size();
    // At either end the chord has one neighbour to use. When all vertices coincide the tangent
    // stays zero, and GetDirectionAtDistance supplies the fallback.
    for (size_t i = 0; i < n; ++i) {
        Vector3 t = tangents_[i].normalized();
        if (t == Vector3::zero && n > 1)
            t = (vertices_[std::min(i + 1, n - 1)] - vertices_[i == 0 ? 0 : i - 1]).normalized();
        tangents_[i] = t;
    }
}

float VertexPath::Resolve(float distance, EndOfPathInstruction end) const {
    if (std::isnan(distance)) distance = 0.0f;
    // Infinities must stop here, as they cannot be wrapped: they clamp to the start or the end.
    // For a length of 10, Loop turns 12 into 2 and -3 into 7, while Reverse turns 12 into 8.
    if (length_ <= 0.0f || !std::isfinite(distance) || end == EndOfPathInstruction::Stop)
        return std::clamp(distance, 0.0f, length_);
    if (end == EndOfPathInstruction::Loop) return Mathf::Repeat(distance, length_);
    return Mathf::PingPong(distance, length_);
}

VertexPath::Location VertexPath::Locate(float distance) const {
    if (vertices_.size() < 2) return {0, 0.0f};
    // The last vertex whose distance is <= the wanted one, but never the final vertex itself.
    auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
    // With distances 0, 0.3, 0.6, 0.9 and 1, a wanted 0.75 gives index 2 and fraction 0.5. The
    // full length gives index 3 and fraction 1, so index + 1 stays valid.
    size_t index = after == distances_.begin() ? 0 : static_cast<size_t>(after - distances_.begin()) - 1;
    index = std::min(index, vertices_.size() - 2);
    const float span = distances_[index + 1] - distances_[index];
    const float fraction = span > 0.0f ? Mathf::Clamp01((distance - distances_[index]) / span) : 0.0f;
    return {index, fraction};
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
    if (vertices_.empty()) return Vector3::zero;
    const Location at = Locate(Resolve(distance, end));
    if (vertices_.size() < 2) return vertices_[0];
    return Vector3::LerpUnclamped(vertices_[at.index], vertices_[at.index + 1], at.fraction);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
    if (vertices_.empty()) return Vector3::forward;
    const Location at = Locate(Resolve(distance, end));
    if (vertices_.size() < 2) return tangents_[0] == Vector3::zero ? Vector3::forward : tangents_[0];
    // Blending two unit vectors shortens the result, and opposite ones can cancel out, hence the
    // normalizing afterwards.
    const Vector3 direction = Vector3::LerpUnclamped(tangents_[at.index], tangents_[at.index + 1], at.fraction);
    // A path of zero length has no direction; face forward rather than returning nothing.
    const Vector3 unit = direction.normalized();
    return unit == Vector3::zero ? Vector3::forward : unit;
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
    return Quaternion::LookRotation(GetDirectionAtDistance(distance, end), Vector3::up);
}

void VertexPath::Closest(const Vector3& position, Vector3& point, float& distance) const {
    point = vertices_.empty() ? Vector3::zero : vertices_[0];
    distance = 0.0f;
    // Starting from the first vertex gives an answer even when no chord improves on it.
    float best = Vector3::SqrDistance(position, point);
    for (size_t i = 0; i + 1 < vertices_.size(); ++i) {
        const Vector3 a = vertices_[i];
        const Vector3 ab = vertices_[i + 1] - a;
        const float lengthSq = ab.sqrMagnitude();
        // Projects the position onto the chord and clamps to its ends: from (0,0,0) to (4,0,0),
        // position (1,3,0) gives 4 / 16 = 0.25.
        const float t = lengthSq > 0.0f ? Mathf::Clamp01(Vector3::Dot(position - a, ab) / lengthSq) : 0.0f;
        const Vector3 candidate = a + ab * t;
        const float d = Vector3::SqrDistance(position, candidate);
        // The strict test keeps the earliest of equally close points, so a position on the seam of
        // a closed path reads as distance 0.
        if (d < best) {
            best = d;
            point = candidate;
            distance = distances_[i] + (distances_[i + 1] - distances_[i]) * t;
        }
    }
}

Vector3 VertexPath::GetClosestPointOnPath(const Vector3& position) const {
    Vector3 point;
    float distance;
    Closest(position, point, distance);
    return point;
}

float VertexPath::GetClosestDistanceAlongPath(const Vector3& position) const {
    Vector3 point;
    float distance;
    Closest(position, point, distance);
    return distance;
}

}  // namespace engine
