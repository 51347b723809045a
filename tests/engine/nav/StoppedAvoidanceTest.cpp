// A stopped agent (speed 0 on its path) skips obstacle avoidance in our crowd. That is only right if the
// crowd moves it exactly as it would with avoidance: here two raw crowds on the same mesh, one giving
// the standing agent avoidance and one not, must agree to the bit while a walker brushes past it.
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "NavTestSupport.h"
#include "engine/nav/NavWorld.h"

namespace engine::test {
namespace {

struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdFree>;

class StoppedAvoidance : public NavTest {
protected:
    // A crowd on the current mesh with our avoidance bands: a walker along z = 0 and an agent standing
    // in its way, stopped on its path to (0, 0, 3).
    CrowdPtr MakeCrowd(bool standerAvoids) {
        dtCrowd& ours = *NavWorld::Get().crowd();
        CrowdPtr crowd(dtAllocCrowd());
        const dtNavMesh* mesh = ours.getNavMeshQuery()->getAttachedNavMesh();
        if (!crowd->init(8, 1.0f, const_cast<dtNavMesh*>(mesh))) return nullptr;
        for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
            crowd->setObstacleAvoidanceParams(i, ours.getObstacleAvoidanceParams(i));
        dtCrowdAgentParams walker{};
        walker.radius = 0.3f;
        walker.height = 2.0f;
        walker.maxAcceleration = 8.0f;
        walker.maxSpeed = 3.5f;
        walker.collisionQueryRange = 3.0f;
        walker.pathOptimizationRange = 9.0f;
        walker.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE;
        walker.obstacleAvoidanceType = 3;
        dtCrowdAgentParams stander = walker;
        stander.maxSpeed = 0.0f;
        stander.obstacleAvoidanceType = 0;
        if (!standerAvoids) stander.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        Place(*crowd, walker, Vector3(-5, 0, 0), Vector3(5, 0, 0));
        Place(*crowd, stander, Vector3(0, 0, 0.2f), Vector3(0, 0, 3));
        return crowd;
    }
    static void Place(dtCrowd& crowd, const dtCrowdAgentParams& params, Vector3 at, Vector3 to) {
        const float extents[3] = {1, 1, 1};
        dtPolyRef ref = 0;
        float point[3];
        const int index = crowd.addAgent(&at.x, &params);
        crowd.getNavMeshQuery()->findNearestPoly(&to.x, extents, crowd.getFilter(0), &ref, point);
        crowd.requestMoveTarget(index, ref, point);
    }
};

TEST_F(StoppedAvoidance, AStoppedAgentMovesToTheBitAsItWouldWithAvoidance) {
    Floor();
    ASSERT_TRUE(NavMesh::Build());
    CrowdPtr with = MakeCrowd(true), without = MakeCrowd(false);
    ASSERT_TRUE(with && without);
    float closest = 100.0f;
    for (int frame = 0; frame < 120; ++frame) {
        with->update(kFrame, nullptr);
        without->update(kFrame, nullptr);
        for (int i = 0; i < 2; ++i) {
            const dtCrowdAgent& a = *with->getAgent(i);
            const dtCrowdAgent& b = *without->getAgent(i);
            ASSERT_EQ(std::memcmp(a.npos, b.npos, sizeof a.npos), 0) << "agent " << i << ", frame " << frame;
            ASSERT_EQ(std::memcmp(a.vel, b.vel, sizeof a.vel), 0) << "agent " << i << ", frame " << frame;
        }
        const float* walker = with->getAgent(0)->npos;
        const float* stander = with->getAgent(1)->npos;
        closest = std::min(closest, FlatDistance(Vector3(walker[0], 0, walker[2]), Vector3(stander[0], 0, stander[2])));
    }
    EXPECT_LT(closest, 1.0f) << "the walker came close enough for avoidance to matter";
    EXPECT_GT(with->getAgent(0)->npos[0], 3.0f) << "the walker got by";
}

}  // namespace
}  // namespace engine::test
