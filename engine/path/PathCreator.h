#pragma once
// A Bezier path placed in the scene. The scene sets its points in the local space of the object's
// transform; every query answers in world space, so moving, turning or scaling the object moves the
// path with it. The sampled path is rebuilt only when the points or the placement change.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Component.h"

namespace engine {

class PathCreator : public Component {
    ENGINE_TYPE(PathCreator)
public:
    void Fields(FieldVisitor& v) override;

    // Replaces the points (local space) in the layout of BezierPath, or anchors only with autoControlPoints.
    void SetPoints(std::vector<Vector3> points, bool isClosed, bool autoControlPoints = false);
    const std::vector<Vector3>& points() const { return _points; }
    bool isClosed() const { return _isClosed; }
    float vertexSpacing() const { return _vertexSpacing; }
    void SetVertexSpacing(float spacing) { _vertexSpacing = spacing; }

    // The world-space sampled path. A path whose points are not valid reads as a single point at the
    // object's position, with the reason logged once.
    const VertexPath& path() const;
    // The world-space Bezier curve, or none when the points are not valid.
    std::optional<BezierPath> bezierPath() const;

    float length() const { return path().length(); }
    Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
        return path().GetPointAtDistance(distance, end);
    }
    Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
        return path().GetDirectionAtDistance(distance, end);
    }
    Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const {
        return path().GetRotationAtDistance(distance, end);
    }
    Vector3 GetClosestPointOnPath(const Vector3& position) const { return path().GetClosestPointOnPath(position); }
    float GetClosestDistanceAlongPath(const Vector3& position) const {
        return path().GetClosestDistanceAlongPath(position);
    }

private:
    // What the cached path was built from; any difference means it is stale.
    struct BuildKey {
        std::vector<Vector3> worldPoints;
        bool isClosed = false;
        bool autoControlPoints = false;
        float spacing = 0.0f;
        bool operator==(const BuildKey& other) const;
    };
    BuildKey CurrentKey() const;
    // The cached path was built from the points as they are now (the same test as comparing keys).
    bool BuiltFromCurrent() const;
    BezierPath MakeBezier(const BuildKey& key) const;

    std::vector<Vector3> _points;
    bool _isClosed = false;
    bool _autoControlPoints = false;
    float _vertexSpacing = 0.1f;

    mutable std::optional<BuildKey> builtFrom_;
    mutable VertexPath path_;
    mutable std::string lastError_;
};

}  // namespace engine
