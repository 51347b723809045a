#pragma once
// A hospital-sized floor for the navigation benchmarks: 40 x 40 m with walls, wards of beds, a reception
// desk, benches, cabinets and pillars (about 50 obstacles), in a fresh runtime.
#include <random>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Register.h"
#include "engine/scene/GameObject.h"

namespace bench {

using engine::GameObject;
using engine::NavMeshObstacle;
using engine::NavMeshObstacleShape;
using engine::NavMeshSurface;
using engine::Vector3;

inline void Block(const char* name, Vector3 center, Vector3 size, float yaw = 0.0f) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(center);
    o->transform()->SetEulerAngles(Vector3(0, yaw, 0));
    o->AddComponent<NavMeshObstacle>()->size = size;
}

inline void Pillar(Vector3 center) {
    GameObject* o = GameObject::Create("Pillar");
    o->transform()->SetPosition(center);
    auto* obstacle = o->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Capsule;
    obstacle->radius = 0.35f;
}

// Returns the number of obstacles placed.
inline int HospitalScene() {
    engine::ResetRuntime();
    engine::RegisterNavTypes();
    GameObject* floor = GameObject::Create("Floor");
    auto* surface = floor->AddComponent<NavMeshSurface>();
    surface->size = Vector3(40, 0, 40);
    surface->agentRadius = 0.3f;

    int count = 0;
    // A corridor wall across the floor at z = 4 with three doorways, and ward walls north of it.
    for (float x : {-15.0f, -4.0f, 10.0f}) Block("CorridorWall", Vector3(x, 1.5f, 4), Vector3(8, 3, 0.2f)), ++count;
    for (float x : {-9.5f, 2.5f}) {
        Block("WardWall", Vector3(x, 1.5f, 9), Vector3(0.2f, 3, 10)), ++count;
        Block("WardWall", Vector3(x, 1.5f, 18), Vector3(0.2f, 3, 4)), ++count;
    }
    // Three wards of five beds along their north walls.
    for (float wardX : {-15.0f, -3.5f, 11.0f})
        for (int bed = 0; bed < 5; ++bed) Block("Bed", Vector3(wardX - 4.0f + bed * 2.0f, 0.4f, 17.5f), Vector3(1.0f, 0.8f, 2.2f)), ++count;
    // Reception desk and the waiting area's benches.
    Block("ReceptionDesk", Vector3(0, 0.5f, -8), Vector3(5, 1, 1)), ++count;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Block("Bench", Vector3(-14.0f + col * 3.5f, 0.25f, -4.0f - row * 2.5f), Vector3(2.5f, 0.5f, 0.6f)), ++count;
    // Cabinets along the south wall, turned plants, pillars.
    for (int i = 0; i < 6; ++i) Block("Cabinet", Vector3(4.0f + i * 2.5f, 1.0f, -19.0f), Vector3(1.2f, 2.0f, 0.6f)), ++count;
    for (int i = 0; i < 8; ++i) Block("Plant", Vector3(i < 4 ? 16.0f : -18.0f, 0.5f, -14.0f + (i % 4) * 4.0f), Vector3(0.6f, 1.0f, 0.6f), 45.0f), ++count;
    for (float x : {-6.0f, 6.0f})
        for (float z : {-14.0f, -2.0f}) Pillar(Vector3(x, 1.5f, z)), ++count;
    return count;
}

// Walkable points spread over the floor, from a fixed seed.
inline std::vector<Vector3> Destinations(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> coordinate(-19.0f, 19.0f);
    std::vector<Vector3> points;
    while (static_cast<int>(points.size()) < count) {
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(Vector3(coordinate(random), 0, coordinate(random)), hit, 0.1f)) points.push_back(hit.position);
    }
    return points;
}

}  // namespace bench
