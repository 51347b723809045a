#pragma once
// Walks the scene once per frame and lists what to draw (DrawList.h). Only active objects are visited
// (a hidden pool costs nothing); enabled MeshRenderers give shapes with their material's colour;
// characters (objects with an Animator) get the pose their animation state stands for (Pose.h) and a
// shadow, a character inside another one (a patient on a nurse's stretcher) taking only its own pose; objects tagged "Money" that carry no renderer are drawn as small green slabs of their own
// scale; enabled canvases give their images, texts (tinted by a label's font material) and other graphics'
// meshes in tree order, with the canvas groups' opacity;
// a disabled canvas hides everything under it; playing particle systems give their particles.
#include <unordered_map>

#include "engine/render/Dressing.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Object.h"

namespace engine {

class Animator;
class Camera;
class Transform;

class SceneGather {
public:
    static constexpr float kDefaultGrey = 0.82f;
    static inline const Color kMoneyGreen{0.24f, 0.68f, 0.30f, 1.0f};

    // `camera` orders the world-space canvases and transparent shapes; it may be null.
    void Gather(const Camera* camera, DrawList& out);

private:
    struct Context {
        Matrix4x4 world = Matrix4x4::identity;
        float groupAlpha = 1.0f;
        bool canvasShown = true;
        int canvas = -1;  // index into canvases_ of the root canvas above, or -1
        int character = -1;  // the nearest character above (a number for this frame), or -1
    };
    struct Character {
        Ref<Animator> animator;
        Vector3 lastPosition;
        float walkPhase = 0.0f;
        float speed = 0.0f;
        int seenFrame = 0;
    };

    void Visit(Transform& node, const Context& parent, DrawList& out);
    void PoseCharacter(Animator& animator, const Matrix4x4& world, size_t firstMesh, int character, DrawList& out);
    Character& CharacterState(Animator& animator, const Vector3& position);
    // Marks the shapes well outside the camera's view dropped: they would only cost their draws.
    void DropOutOfView(const Camera& camera);

    const Camera* camera_ = nullptr;
    Vector3 cameraPosition_;
    std::vector<CanvasDraw> canvases_;
    int characterCount_ = 0;
    std::vector<MeshItem> meshes_;  // every shape of the frame, split into opaque and transparent at the end
    std::unordered_map<const Animator*, Character> characters_;
    SceneDressing dressing_;
};

}  // namespace engine
