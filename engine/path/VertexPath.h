#pragma once
// A Bezier path sampled into vertices evenly spaced along its length, for queries by travelled
// distance: the point, direction and rotation at a distance, and the closest point to a position.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/path/BezierPath.h"

namespace engine {

// What a distance beyond either end of the path means.
enum class EndOfPathInstruction {
    Loop,     // wrap around to the start
    Reverse,  // travel back and forth
    Stop      // stay at the end (and at the start for negative distances)
};

class VertexPath {
public:
    VertexPath() = default;
    // `spacing` is the distance between vertices along the path (world units, > 0). Throws
    // std::invalid_argument for a spacing that is not a positive number.
    VertexPath(const BezierPath& bezier, float spacing);

    // Total length along the curve.
    float length() const { return length_; }
    bool isClosed() const { return isClosed_; }
    bool empty() const { return vertices_.empty(); }
    int NumPoints() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Distance along the path of each vertex, from 0 to length().
    const std::vector<float>& distances() const { return distances_; }

    // Queries take the end rule Loop unless told otherwise; a follower that must halt at the end passes Stop.
    Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The path's own direction of travel at that point (unit length); Reverse does not flip it.
    Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Facing the direction of travel, with no roll: up stays as vertical as the slope allows.
    Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

    Vector3 GetClosestPointOnPath(const Vector3& position) const;
    float GetClosestDistanceAlongPath(const Vector3& position) const;

    // Most vertices one path may hold; a finer spacing is widened to stay within it.
    static constexpr int kMaxVertices = 200000;

private:
    struct Location {
        size_t index;    // vertex before the point
        float fraction;  // 0..1 toward the next vertex
    };
    float Resolve(float distance, EndOfPathInstruction end) const;
    Location Locate(float distance) const;
    void Closest(const Vector3& position, Vector3& point, float& distance) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> tangents_;
    std::vector<float> distances_;
    float length_ = 0.0f;
    bool isClosed_ = false;
};

}  // namespace engine
