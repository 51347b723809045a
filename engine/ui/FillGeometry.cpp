/*
 * Builds the triangles of a partly filled image, with texture coordinates matched to the
 * positions. Horizontal and vertical fills are one cut-down quad. Radial fills choose a pivot, a
 * start angle and a span, then sweep a fan from the pivot along the rectangle's edge. The output
 * is a plain triangle list, three vertices each, with no sharing between triangles.
 */
#include "engine/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Coordinates are taken relative to the whole rectangle, so a partial fill cuts the texture off
// instead of squeezing it. A side of zero length maps to the start of the texture range, which
// avoids dividing by zero.
FillVertex At(const Rect& rect, const Rect& uvRect, Vector2 p) {
    const float u = rect.width != 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
    const float v = rect.height != 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
    return {p, Vector2(uvRect.x + u * uvRect.width, uvRect.y + v * uvRect.height)};
}

void Quad(std::vector<FillVertex>& out, const Rect& rect, const Rect& uvRect, const Rect& part) {
    const Vector2 a(part.xMin(), part.yMin()), b(part.xMax(), part.yMin()), c(part.xMax(), part.yMax()),
        d(part.xMin(), part.yMax());
    for (Vector2 p : {a, b, c, a, c, d}) out.push_back(At(rect, uvRect, p));
}

// Where a ray from `from` (inside the rectangle or on its edge) at `angle` leaves it.
Vector2 Exit(const Rect& rect, Vector2 from, float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float inf = std::numeric_limits<float>::infinity();
    // Time for the ray to reach the vertical side it heads for. A ray almost parallel to those
    // sides never gets there, so infinity leaves the choice to the other axis.
    const float tx = dx > 1e-7f ? (rect.xMax() - from.x) / dx : dx < -1e-7f ? (rect.xMin() - from.x) / dx : inf;
    const float ty = dy > 1e-7f ? (rect.yMax() - from.y) / dy : dy < -1e-7f ? (rect.yMin() - from.y) / dy : inf;
    const float t = std::max(0.0f, std::min(tx, ty));
    // The nearer side is the exit; the clamp removes rounding that would put the point slightly
    // outside.
    return Vector2(std::clamp(from.x + dx * t, rect.xMin(), rect.xMax()), std::clamp(from.y + dy * t, rect.yMin(), rect.yMax()));
}

// A fan around `centre` from `start` sweeping `sweep` radians (negative: clockwise), following the
// rectangle's edge through the corners it passes.
void Fan(std::vector<FillVertex>& out, const Rect& rect, const Rect& uvRect, Vector2 centre, float start, float sweep) {
    const float direction = sweep < 0.0f ? -1.0f : 1.0f;
    const float length = std::fabs(sweep);
    std::vector<std::pair<float, Vector2>> edge;  // (progress along the sweep, point)
    edge.push_back({0.0f, Exit(rect, centre, start)});
    const Vector2 corners[] = {{rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMin()}, {rect.xMax(), rect.yMax()},
                               {rect.xMin(), rect.yMax()}};
    for (Vector2 corner : corners) {
        const Vector2 d = corner - centre;
        if (d.sqrMagnitude() < 1e-10f) continue;  // the corner a quarter fill turns on
        // Angle from the start to the corner, measured in the direction of the sweep. For half a
        // turn clockwise from the top of a square, the upper right corner comes at pi/4 and the
        // lower right at 3 pi/4; the left corners come after pi and are left out.
        float progress = direction * (std::atan2(d.y, d.x) - start);
        progress = std::fmod(progress, 2.0f * kPi);
        // fmod keeps the sign of its input, so negative results are lifted into [0, 2 pi).
        if (progress < 0.0f) progress += 2.0f * kPi;
        // Corners at either end of the sweep coincide with the exit points and would add triangles
        // without area.
        if (progress > 1e-6f && progress < length - 1e-6f) edge.push_back({progress, corner});
    }
    edge.push_back({length, Exit(rect, centre, start + sweep)});
    // Corners were gathered in a fixed order; the fan needs them in sweep order.
    std::sort(edge.begin(), edge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        out.push_back(At(rect, uvRect, centre));
        out.push_back(At(rect, uvRect, edge[i].second));
        out.push_back(At(rect, uvRect, edge[i + 1].second));
    }
}

}  // namespace

std::vector<FillVertex> BuildFill(const Rect& rect, const Rect& uvRect, Image::FillMethod method, int origin,
                                  bool clockwise, float amount) {
    std::vector<FillVertex> out;
    // The negated test also turns a NaN amount into an empty fill.
    if (!(amount > 0.0f)) return out;
    amount = std::min(amount, 1.0f);
    using Method = Image::FillMethod;
    switch (method) {
        case Method::Horizontal: {
            const float w = rect.width * amount;
            // Origin 1 grows from the right, any other value from the left: width 200 at 0.25
            // gives a 50 wide strip.
            Quad(out, rect, uvRect, Rect(origin == 1 ? rect.xMax() - w : rect.xMin(), rect.y, w, rect.height));
            return out;
        }
        case Method::Vertical: {
            const float h = rect.height * amount;
            Quad(out, rect, uvRect, Rect(rect.x, origin == 1 ? rect.yMax() - h : rect.yMin(), rect.width, h));
            return out;
        }
        default:
            break;
    }
    // Every radial method covers the whole rectangle when full, so two triangles replace the fan.
    if (amount >= 1.0f) {
        Quad(out, rect, uvRect, rect);
        return out;
    }
    const float turn = clockwise ? -1.0f : 1.0f;  // mathematical angles grow counter-clockwise
    Vector2 centre = rect.center();
    float start = 0.0f, total = 2.0f * kPi;
    if (method == Method::Radial360) {
        const float starts[] = {-kPi / 2, 0.0f, kPi / 2, kPi};  // bottom, right, top, left
        start = starts[std::clamp(origin, 0, 3)];
    } else {
        // Turning on a corner (90) or an edge's middle (180): start half the span off the inward direction.
        float inward = 0.0f;
        if (method == Method::Radial90) {
            const Vector2 pivots[] = {{rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()},
                                      {rect.xMax(), rect.yMin()}};
            // Directions along the diagonal of each 90 degree span, in the same order as the
            // pivots; the two tables must stay in step.
            const float inwards[] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
            const int o = std::clamp(origin, 0, 3);
            centre = pivots[o];
            inward = inwards[o];
            total = kPi / 2;
        } else {
            const Vector2 pivots[] = {{rect.center().x, rect.yMin()}, {rect.xMin(), rect.center().y},
                                      {rect.center().x, rect.yMax()}, {rect.xMax(), rect.center().y}};
            const float inwards[] = {kPi / 2, 0.0f, -kPi / 2, kPi};
            const int o = std::clamp(origin, 0, 3);
            centre = pivots[o];
            inward = inwards[o];
            total = kPi;
        }
        // Clockwise from the lower left corner: inward is pi/4 and the span pi/2, so the start is
        // pi/2, straight up the left edge, and an amount of 0.5 sweeps down to pi/4.
        start = inward - turn * total / 2;
    }
    Fan(out, rect, uvRect, centre, start, turn * total * amount);
    return out;
}

// Sums half the cross product of two sides per triangle. The absolute value keeps clockwise and
// counter-clockwise triangles from cancelling out, and leftover vertices that do not make a full
// triangle are ignored.
float TriangleArea(const std::vector<FillVertex>& t) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector2 a = t[i + 1].position - t[i].position, b = t[i + 2].position - t[i].position;
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

}  // namespace engine
