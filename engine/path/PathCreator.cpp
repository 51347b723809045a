#include "engine/path/PathCreator.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void PathCreator::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_points", _points);
    v("_isClosed", _isClosed);
    v("_autoControlPoints", _autoControlPoints);
    v("_vertexSpacing", _vertexSpacing);
}

void PathCreator::SetPoints(std::vector<Vector3> points, bool isClosed, bool autoControlPoints) {
    _points = std::move(points);
    _isClosed = isClosed;
    _autoControlPoints = autoControlPoints;
}

bool PathCreator::BuildKey::operator==(const BuildKey& other) const {
    if (isClosed != other.isClosed || autoControlPoints != other.autoControlPoints || spacing != other.spacing ||
        worldPoints.size() != other.worldPoints.size())
        return false;
    // Exact comparison: any movement at all must rebuild.
    for (size_t i = 0; i < worldPoints.size(); ++i) {
        const Vector3 &a = worldPoints[i], &b = other.worldPoints[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z) return false;
    }
    return true;
}

PathCreator::BuildKey PathCreator::CurrentKey() const {
    BuildKey key;
    key.isClosed = _isClosed;
    key.autoControlPoints = _autoControlPoints;
    key.spacing = _vertexSpacing;
    // Bezier curves (and the smooth control placement) commute with affine maps, so transforming the
    // points gives exactly the transformed curve.
    const Transform* t = transform();
    key.worldPoints.reserve(_points.size());
    for (const Vector3& p : _points) key.worldPoints.push_back(t ? t->TransformPoint(p) : p);
    return key;
}

BezierPath PathCreator::MakeBezier(const BuildKey& key) const {
    if (key.autoControlPoints) return BezierPath::FromAnchors(key.worldPoints, key.isClosed);
    return BezierPath(key.worldPoints, key.isClosed);
}

std::optional<BezierPath> PathCreator::bezierPath() const {
    try {
        return MakeBezier(CurrentKey());
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool PathCreator::BuiltFromCurrent() const {
    if (!builtFrom_) return false;
    const BuildKey& key = *builtFrom_;
    if (key.isClosed != _isClosed || key.autoControlPoints != _autoControlPoints || key.spacing != _vertexSpacing ||
        key.worldPoints.size() != _points.size())
        return false;
    const Transform* t = transform();
    for (size_t i = 0; i < _points.size(); ++i) {
        const Vector3 a = t ? t->TransformPoint(_points[i]) : _points[i], &b = key.worldPoints[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z) return false;
    }
    return true;
}

const VertexPath& PathCreator::path() const {
    // Compared in place: followers ask every frame, and building a key for that would allocate.
    if (BuiltFromCurrent()) return path_;
    BuildKey key = CurrentKey();
    try {
        path_ = VertexPath(MakeBezier(key), key.spacing);
        lastError_.clear();
    } catch (const std::invalid_argument& e) {
        // Fall back to the object's position so followers stay put instead of flying to the origin.
        const Vector3 here = transform() ? transform()->position() : Vector3::zero;
        path_ = VertexPath(BezierPath({here, here, here, here}, false), 1.0f);
        if (lastError_ != e.what()) {
            lastError_ = e.what();
            Debug::LogError("PathCreator on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                            "': " + lastError_);
        }
        // Not cached: the stand-in follows the object while the points stay invalid.
        builtFrom_.reset();
        return path_;
    }
    builtFrom_ = std::move(key);
    return path_;
}

}  // namespace engine
