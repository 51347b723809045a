/*
 * Answers ray and circle queries against the Box2D floor world and passes layer-pair settings on
 * to the layer matrix. A query turns away unusable input, has PhysicsWorld sync with the scene,
 * lets Box2D report fixtures to a callback, and filters them by life, trigger flag and layer
 * through one shared test. The sync has to come before the Box2D call, or the answer would
 * describe old transforms.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FloorFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {

bool Physics::queriesHitTriggers = true;

namespace {

// Box2D wants a finite segment: an endless ray reaches this far over the floor.
constexpr float kEndlessReach = 1e5f;

// Ignore gives false even when the global switch is on.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Whether a fixture takes part in a query.
bool Wanted(const b2Fixture* fixture, uint32_t layerMask, bool triggers) {
    const Collider* c = PhysicsWorld::ColliderOf(fixture);
    if (!c || !c->IsAlive()) return false;  // destroyed this frame, still waiting to leave
    if (fixture->IsSensor() && !triggers) return false;
    // The object's current layer counts, not the one its fixtures were built with. The range test
    // runs before the shift, which is undefined for a negative count.
    const int layer = c->gameObject()->layer;
    return layer >= 0 && layer < Layers::kCount && ((layerMask >> layer) & 1u);
}

// Box2D reports fixtures in no useful order and acts on the returned number: -1 skips the fixture,
// a fraction shortens the ray to that point. The last one kept is therefore the nearest.
class NearestHit final : public b2RayCastCallback {
public:
    NearestHit(uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Wanted(fixture, mask_, triggers_)) return -1.0f;  // pass through
        // Equal distances: the lower instance id wins, so the answer does not hang on tree order.
        if (found && fraction == this->fraction &&
            PhysicsWorld::ColliderOf(fixture)->GetInstanceID() > collider->GetInstanceID())
            return fraction;
        found = true;
        collider = PhysicsWorld::ColliderOf(fixture);
        this->point = point;
        this->normal = normal;
        this->fraction = fraction;
        return fraction;  // only nearer ones from now on
    }
    bool found = false;
    Collider* collider = nullptr;
    b2Vec2 point, normal;
    float fraction = 1.0f;

private:
    uint32_t mask_;
    bool triggers_;
};

// Collects into a list kept from one query to the next, so a batch of queries allocates nothing for it.
class Candidates final : public b2QueryCallback {
public:
    explicit Candidates(std::vector<b2Fixture*>& fixtures) : fixtures(fixtures) { fixtures.clear(); }
    bool ReportFixture(b2Fixture* fixture) override {
        fixtures.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*>& fixtures;
};

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < Layers::kCount) return true;
    Debug::LogError(std::string("Physics.") + what + ": layer " + std::to_string(layer) + " is outside 0.." +
                    std::to_string(Layers::kCount - 1) + ".");
    return false;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Debug::LogError("Physics.Raycast: the origin, direction or distance is not a number; nothing is hit.");
        return false;
    }
    const float length = direction.magnitude();
    if (length < 1e-12f || !(maxDistance > 0.0f)) return false;
    const Vector3 unit = direction / length;
    // How far the ray travels over the floor per unit along itself.
    const float flat = std::sqrt(unit.x * unit.x + unit.z * unit.z);
    if (flat < 1e-6f) return false;
    // Dividing by flat turns the floor limit into a length along the ray, so an infinite
    // maxDistance still gives a finite segment: with flat 0.5 it ends at 200000, which is 100000
    // over the floor.
    const float reach = std::min(maxDistance, kEndlessReach / flat);

    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncForQuery();
    const b2Vec2 from(origin.x, origin.z);
    const b2Vec2 to(origin.x + unit.x * reach, origin.z + unit.z * reach);
    // Box2D asserts on a zero-length ray, and a tiny distance or rounding at large coordinates can
    // make both ends coincide.
    if (b2DistanceSquared(from, to) < 1e-12f) return false;
    NearestHit nearest(layerMask, HitsTriggers(triggers));
    physics.world().RayCast(&nearest, from, to);
    // On a miss, hit keeps whatever it held before, so callers must go by the return value.
    if (!nearest.found) return false;

    hit.collider = nearest.collider;
    // The fraction is the same over the floor and along the ray. Direction (3, 4, 0) with
    // maxDistance 10 covers 6 on the floor; a hit at fraction 0.5 lies 3 over the floor, at
    // distance 5 and 4 above the origin.
    hit.distance = nearest.fraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = Vector3(nearest.normal.x, 0.0f, nearest.normal.y);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, QueryTriggerInteraction::UseGlobal);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (!IsFinite(center) || !std::isfinite(radius)) {
        Debug::LogError("Physics.OverlapSphere: the center or radius is not a number; nothing is found.");
        return found;
    }
    if (radius < 0.0f) return found;
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncForQuery();

    b2CircleShape circle;
    circle.m_p.Set(center.x, center.z);
    // A radius of 0 becomes 0.005, so a point query still has a circle to test.
    circle.m_radius = std::max(radius, kFloorMinHalfExtent);
    b2AABB box;
    box.lowerBound.Set(center.x - circle.m_radius, center.z - circle.m_radius);
    box.upperBound.Set(center.x + circle.m_radius, center.z + circle.m_radius);
    // No game code runs until the list is read through, so one list serves every query.
    static std::vector<b2Fixture*> reported;
    Candidates candidates(reported);
    physics.world().QueryAABB(&candidates, box);

    const bool withTriggers = HitsTriggers(triggers);
    for (b2Fixture* fixture : candidates.fixtures) {
        if (!Wanted(fixture, layerMask, withTriggers)) continue;
        // The circle's center is already in world coordinates, hence the identity transform; the
        // fixture's shape is local to its body and needs that body's transform.
        if (!b2TestOverlap(&circle, 0, fixture->GetShape(), 0, b2Transform(b2Vec2_zero, b2Rot(0.0f)),
                           fixture->GetBody()->GetTransform()))
            continue;
        found.push_back(PhysicsWorld::ColliderOf(fixture));
    }
    // A collider built from several fixtures, such as a capsule's two circles and rectangle, is
    // found once for each one the circle meets. unique removes only neighbours, so the sort has to
    // come first.
    std::sort(found.begin(), found.end(),
              [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
    Layers::SetCollide(layer1, layer2, !ignore);  // the next sync refilters the contacts
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A bad layer is logged and answers false, the same as a pair that does collide.
    if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision")) return false;
    return !Layers::Collide(layer1, layer2);
}

// Skips the nothing-changed test that queries make first, so fields written directly are picked up
// too.
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncAll(); }

}  // namespace engine
