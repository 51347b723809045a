/*
 * Walks the active scene tree and fills a DrawList with shapes, canvases, particles and shadows in
 * the order they should be drawn. Visit recurses from each root, handing a Context with the world
 * matrix, canvas, group alpha and character number down by value, while shapes and canvases
 * collect in meshes_ and canvases_. A character is posed once its whole subtree has been visited,
 * because the pose needs all its shapes. Gather then drops what is out of view, splits solid from
 * see-through and sorts. Only characters_ carries walking state from one frame to the next.
 */
#include "engine/render/SceneGather.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/look/MeshRenderer.h"
#include "engine/render/Figure.h"
#include "engine/render/Pose.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/view/Camera.h"

namespace engine {

namespace {

// Slower than this (world units per second) a character stands.
constexpr float kWalkingSpeed = 0.15f;
// Characters not seen for this many frames are forgotten.
constexpr int kForgetAfterFrames = 120;

Matrix4x4 LocalMatrix(const Transform& t) { return Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

// Without a sprite the texture and size keep their defaults, and without a mesh from UpdateMesh
// the vertex lists stay empty.
UiElement ImageElement(Image& image) {
    UiElement e;
    e.kind = UiElement::Kind::Image;
    if (const Sprite* sprite = image.sprite.get()) {
        e.texture = sprite->texture;
        e.spriteSize = sprite->size;
    }
    e.imageType = image.type;
    e.fillMethod = image.fillMethod;
    e.fillOrigin = image.fillOrigin;
    e.fillClockwise = image.fillClockwise;
    e.fillAmount = image.fillAmount();
    e.preserveAspect = image.preserveAspect;
    if (const VertexHelper* mesh = image.UpdateMesh()) {
        e.vertices = mesh->vertices();
        e.indices = mesh->indices();
    }
    return e;
}

// Any other graphic: its mesh over its own picture.
UiElement MeshElement(Graphic& graphic) {
    UiElement e;
    e.kind = UiElement::Kind::Image;
    e.texture = graphic.mainTexture();
    if (const VertexHelper* mesh = graphic.UpdateMesh()) {
        e.vertices = mesh->vertices();
        e.indices = mesh->indices();
    }
    return e;
}

UiElement TextElement(const Text& text) {
    UiElement e;
    e.kind = UiElement::Kind::Text;
    if (const Material* look = text.fontMaterial.get()) e.fontTint = look->color;
    e.text = text.text;
    e.fontSize = static_cast<float>(text.fontSize);
    e.alignment = text.alignment;
    e.font = text.font;
    return e;
}

// Drawn as a label of its text without the tags; its glyphs take their colours in ApplyMeshEffects.
UiElement RichTextElement(const RichText& label) {
    UiElement e;
    e.kind = UiElement::Kind::Text;
    e.text = label.PlainText();
    e.fontSize = static_cast<float>(label.fontSize);
    e.alignment = label.alignment;
    e.font = label.font;
    return e;
}

// Adds one entry per live particle, moved into world space. A system without a renderer component
// is still drawn, white and untextured, while a disabled renderer hides it.
void AddParticles(const ParticleSystem& system, const Matrix4x4& world, DrawList& out) {
    if (system.particleCount() == 0) return;
    Color tint = Color::white;
    std::string texture;
    if (const auto* renderer = system.GetComponent<ParticleSystemRenderer>()) {
        if (!renderer->enabled()) return;
        if (const Material* material = renderer->sharedMaterial()) {
            tint = material->color;
            texture = material->mainTexture;
        }
    }
    Matrix4x4 space = Matrix4x4::identity;
    switch (system.main.simulationSpace) {
        case ParticleSystemSimulationSpace::Local: space = world; break;
        case ParticleSystemSimulationSpace::World: break;
        case ParticleSystemSimulationSpace::Custom:
            // An unset custom space leaves the identity, so positions are then taken as world
            // positions.
            if (const Transform* custom = system.main.customSimulationSpace.get()) space = custom->localToWorldMatrix();
            break;
    }
    // Only the position goes through the space matrix. The size is passed on as it is, so a scaled
    // parent spreads local particles apart without enlarging them.
    for (const Particle& p : system.GetParticles()) {
        const Color c = p.GetCurrentColor();
        out.particles.push_back({space.MultiplyPoint3x4(p.position), p.GetCurrentSize(),
                                 Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a), texture});
    }
}

// Patients walk ill until they are healed; the pooled patient object above the model says who is one.
bool IsPatient(const Animator& animator) {
    // The search starts at the Animator's own object, so a tag there counts as well as one on an
    // ancestor.
    for (const Transform* t = animator.transform(); t; t = t->parent())
        if (t->gameObject()->CompareTag("Patient")) return true;
    return false;
}

// The rooms' floors are the planes the scene keeps under its "Floors" object.
bool IsRoomFloor(const GameObject& object) {
    // Only direct children count, and a root object has no parent to ask.
    const Transform* parent = object.transform()->parent();
    return parent && parent->gameObject()->name == "Floors";
}

// The radius of a ball around a shape's built unit box (a capsule is as tall as its ratio).
float BoundingRadius(const MeshItem& item) {
    // Half the diagonal of the transformed box: axes of length 1, 2 and 2 give 0.5 * sqrt(9) =
    // 1.5.
    const float ratio = item.primitive == PrimitiveType::Capsule ? item.capsuleRatio : 1.0f;
    const Vector3 x = item.model.MultiplyVector(Vector3::right), y = item.model.MultiplyVector(Vector3::up) * ratio,
                  z = item.model.MultiplyVector(Vector3::forward);
    return 0.5f * std::sqrt(x.sqrMagnitude() + y.sqrMagnitude() + z.sqrMagnitude());
}

}  // namespace

void SceneGather::DropOutOfView(const Camera& camera) {
    // The four side planes of the camera's view, widened by the most the picture's framing moves it.
    constexpr float kMargin = 6.0f;
    // A point is inside the sides of the view when -w <= x <= w and -w <= y <= w in clip space.
    // Each plane is therefore the matrix's fourth row plus or minus its first or second: i = 0 and
    // 1 give the two x sides, 2 and 3 the two y sides.
    const Matrix4x4 m = camera.projectionMatrix() * camera.worldToCameraMatrix();
    struct Plane {
        Vector3 n;
        float d;
    };
    Plane planes[4];
    for (int i = 0; i < 4; ++i) {
        const int row = i / 2;
        const float sign = i % 2 ? -1.0f : 1.0f;
        Vector3 n(m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1), m(3, 2) + sign * m(row, 2));
        float d = m(3, 3) + sign * m(row, 3);
        const float length = n.magnitude();
        // A degenerate matrix gives no usable plane, so nothing is dropped. Otherwise dividing by
        // the length turns d into world units, comparable with a radius.
        if (length < 1e-9f) return;
        planes[i] = {n / length, d / length};
    }
    for (MeshItem& item : meshes_) {
        if (item.dropped) continue;
        const Vector3 centre = item.model.GetPosition();
        // A shape of radius 1.5 reaches 7.5 with the margin, so it goes only when its centre lies
        // more than 7.5 units outside one of the planes.
        const float reach = BoundingRadius(item) + kMargin;
        for (const Plane& p : planes)
            if (Vector3::Dot(p.n, centre) + p.d < -reach) {
                item.dropped = true;
                break;
            }
    }
}

void DrawList::Clear() {
    opaque.clear();
    transparent.clear();
    shadows.clear();
    worldCanvases.clear();
    screenCanvases.clear();
    particles.clear();
}

// Without a camera the distances are measured from the world origin and nothing is dropped for
// being out of view.
void SceneGather::Gather(const Camera* camera, DrawList& out) {
    out.Clear();
    camera_ = camera;
    cameraPosition_ = camera ? camera->transform()->position() : Vector3::zero;
    // The items left here were moved from by the previous call, so both lists start empty.
    // characters_ is kept, as it holds the walking state.
    meshes_.clear();
    canvases_.clear();
    characterCount_ = 0;
    // Where the camera looks on the floor: walls nearer than that are drawn low.
    Vector3 focus = cameraPosition_;
    if (camera) {
        const Vector3 forward = camera->transform()->forward();
        // Follows the view direction down to y = 0: from a height of 10 with forward.y at -0.5
        // that is 20 units along. A level or upward view never gets there, so the focus stays at
        // the camera.
        if (forward.y < -0.01f) focus = cameraPosition_ + forward * (-cameraPosition_.y / forward.y);
    }
    dressing_.BeginFrame(focus);
    for (GameObject* root : World::Get().SceneObjects(true))
        if (root->activeInHierarchy()) Visit(*root->transform(), Context{}, out);

    dressing_.EndFrame(out);
    // This has to wait for the walk to end: posing still moves shapes, and PoseCharacter leaves
    // dropped shapes out when it measures a body.
    if (camera) DropOutOfView(*camera);
    for (MeshItem& item : meshes_)
        if (!item.dropped) (item.color.a < 0.999f ? out.transparent : out.opaque).push_back(std::move(item));
    // Squared distances order the same as real ones and save the root. See-through shapes go far
    // to near so that each blends over what lies behind it, and the stable sort keeps equals in
    // gathering order.
    auto distance = [&](const MeshItem& m) { return Vector3::SqrDistance(m.model.GetPosition(), cameraPosition_); };
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [&](const MeshItem& a, const MeshItem& b) { return distance(a) > distance(b); });
    // Solid shapes near to far, so that hidden pixels fail the depth test before they are shaded; the
    // floor tiles last, the upper of two stacked tiles first (they are big, and mostly covered).
    auto flat = [](const MeshItem& m) { return m.primitive == PrimitiveType::Plane; };
    std::stable_sort(out.opaque.begin(), out.opaque.end(), [&](const MeshItem& a, const MeshItem& b) {
        if (flat(a) != flat(b)) return flat(b);
        if (flat(a)) return a.model.GetPosition().y > b.model.GetPosition().y;
        return distance(a) < distance(b);
    });

    for (CanvasDraw& canvas : canvases_) {
        // Elements stay in the order of the walk, so later siblings paint over earlier ones. Both
        // screen modes share one list; only world-space canvases are kept apart.
        if (canvas.elements.empty()) continue;
        (canvas.mode == RenderMode::WorldSpace ? out.worldCanvases : out.screenCanvases).push_back(std::move(canvas));
    }
    std::stable_sort(out.worldCanvases.begin(), out.worldCanvases.end(),
                     [](const CanvasDraw& a, const CanvasDraw& b) { return a.distance > b.distance; });
    std::stable_sort(out.screenCanvases.begin(), out.screenCanvases.end(),
                     [](const CanvasDraw& a, const CanvasDraw& b) { return a.sortingOrder < b.sortingOrder; });

    const int frame = Time::frameCount;
    // An entry goes once its Animator is gone, or when it has not been posed for long enough; one
    // that comes back later starts afresh.
    std::erase_if(characters_, [frame](const auto& entry) {
        return !entry.second.animator || frame - entry.second.seenFrame > kForgetAfterFrames;
    });
}

// Handles one object and then its children. The context is copied, so what this object changes
// reaches its descendants but not its siblings.
void SceneGather::Visit(Transform& node, const Context& parent, DrawList& out) {
    GameObject& object = *node.gameObject();
    Context ctx = parent;

    // Interface rectangles lay themselves out when asked; ask before reading the Transform.
    const RectTransform* rectTransform = object.GetComponent<RectTransform>();
    Rect rect;
    if (rectTransform) rect = rectTransform->rect();
    ctx.world = dressing_.Place(object, parent.world * LocalMatrix(node));

    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        // Hides the whole subtree: an enabled canvas further down does not turn it back on.
        if (!canvas->enabled()) ctx.canvasShown = false;
        // Only the outermost canvas gets a CanvasDraw. Elements under a nested canvas join it, and
        // the nested one's own mode and sorting order are not read.
        if (ctx.canvas < 0) {
            CanvasDraw draw;
            draw.mode = canvas->renderMode;
            if (draw.mode == RenderMode::ScreenSpaceCamera && !canvas->worldCamera) draw.mode = RenderMode::ScreenSpaceOverlay;
            draw.sortingOrder = canvas->sortingOrder;
            draw.distance = Vector3::Distance(ctx.world.GetPosition(), cameraPosition_);
            draw.object = &object;
            canvases_.push_back(std::move(draw));
            // An index, because canvases_ may grow and move its storage while the children are
            // visited.
            ctx.canvas = static_cast<int>(canvases_.size()) - 1;
        }
    }
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25, or 0.5 if the inner one ignores its
    // parents.
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled())
        ctx.groupAlpha = (group->ignoreParentGroups ? 1.0f : ctx.groupAlpha) * group->alpha();

    Animator* animator = object.GetComponent<Animator>();
    if (animator && !animator->enabled()) animator = nullptr;
    // A nested Animator takes a number of its own, which keeps its shapes out of the outer
    // character's pose.
    if (animator) ctx.character = characterCount_++;

    // Everything from this index on comes from this object or its descendants. That holds only as
    // long as shapes are appended to meshes_ and none is removed or reordered during the walk.
    const size_t firstMesh = meshes_.size();
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        if (!component->IsAlive() || !component->enabled()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(component)) {
            const PrimitiveFit fit = FitPrimitive(mesh->primitive, mesh->size);
            MeshItem item;
            item.primitive = mesh->primitive;
            item.capsuleRatio = fit.capsuleRatio;
            // Read from right to left: the mesh is scaled, then shifted by its centre, then placed
            // in the world. The centre is therefore in the object's units and is not multiplied by
            // the size.
            item.model = ctx.world * Matrix4x4::Translate(mesh->center) * Matrix4x4::Scale(fit.scale);
            item.color = Color(kDefaultGrey, kDefaultGrey, kDefaultGrey, 1.0f);
            if (const Material* material = mesh->sharedMaterial()) {
                item.color = material->color;
                item.texture = material->mainTexture;
            }
            item.object = &object;
            item.character = ctx.character;
            item.floor = item.primitive == PrimitiveType::Plane && IsRoomFloor(object);
            meshes_.push_back(std::move(item));
        } else if (auto* graphic = dynamic_cast<Graphic*>(component)) {
            // A graphic needs a canvas above it, no disabled canvas on the way and a rectangle of
            // its own.
            if (ctx.canvas < 0 || !ctx.canvasShown || !rectTransform) continue;
            UiElement e;
            if (auto* image = dynamic_cast<Image*>(graphic)) e = ImageElement(*image);
            else if (auto* text = dynamic_cast<Text*>(graphic)) e = TextElement(*text);
            else if (auto* rich = dynamic_cast<RichText*>(graphic)) e = RichTextElement(*rich);
            else e = MeshElement(*graphic);
            e.toCanvasSpace = ctx.world;
            e.rect = rect;
            e.color = graphic->color;
            // The colour already contains the group's alpha; groupAlpha is handed on beside it, so
            // applying it to this colour again would fade the element twice.
            e.color.a *= ctx.groupAlpha;
            e.groupAlpha = ctx.groupAlpha;
            e.graphic = graphic;
            e.object = &object;
            dressing_.Element(e);
            if (e.color.a > 0.0f) canvases_[ctx.canvas].elements.push_back(std::move(e));
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(component)) {
            AddParticles(*particles, ctx.world, out);
        }
    }

    // Called before the children are visited, so at this point the range from firstMesh holds none
    // of their shapes.
    dressing_.Decorate(object, ctx.world, meshes_, firstMesh, out);
    for (Transform* child : node.children())
        if (child->gameObject()->activeInHierarchy()) Visit(*child, ctx, out);

    if (object.CompareTag("Money") && meshes_.size() == firstMesh) {
        MeshItem slab;
        slab.primitive = PrimitiveType::Box;
        slab.model = ctx.world;
        slab.color = kMoneyGreen;
        slab.object = &object;
        slab.character = ctx.character;
        meshes_.push_back(std::move(slab));
    }
    // Comes last because the pose bends the whole subtree. Characters further down have already
    // been posed by their own visits.
    if (animator && meshes_.size() > firstMesh) PoseCharacter(*animator, ctx.world, firstMesh, ctx.character, out);
}

SceneGather::Character& SceneGather::CharacterState(Animator& animator, const Vector3& position) {
    auto [it, added] = characters_.try_emplace(&animator);
    Character& c = it->second;
    // A new Animator can be allocated at the address of a destroyed one whose entry still lingers.
    // The reference then no longer matches and the state is reset, with the current position as
    // the start so that the first step is zero.
    if (added || c.animator.get() != &animator) {
        c = Character{};
        c.animator = Ref<Animator>(&animator);
        c.lastPosition = position;
    }
    return c;
}

// Works out the speed from the movement since the last frame, picks a pose, adds the figure,
// measures the body in its own space, then bends its shapes and lays a shadow.
void SceneGather::PoseCharacter(Animator& animator, const Matrix4x4& world, size_t firstMesh, int character, DrawList& out) {
    const Vector3 position = world.GetPosition();
    Character& c = CharacterState(animator, position);
    // Once per frame only: a second gather in the same frame would see a step of zero and pull the
    // speed down.
    if (c.seenFrame != Time::frameCount) {
        Vector3 step = position - c.lastPosition;
        step.y = 0.0f;
        const float distance = step.magnitude();
        const float instant = Time::deltaTime > 0.0f ? distance / Time::deltaTime : 0.0f;
        // A jump across the floor (a pool handing the object out again) is not a walk.
        if (distance < 2.0f) {
            // Closes 35% of the gap each frame, so one uneven frame does not flip the pose.
            // Stopping from a speed of 1 gives 0.65, 0.42, 0.27, 0.18 and 0.12, which means
            // standing from the fifth frame.
            c.speed += (instant - c.speed) * 0.35f;
            // Five radians per unit walked, so a full cycle takes about 1.26 units whatever the
            // frame rate.
            c.walkPhase += distance * 5.0f;
        }
        // Updated after a jump too, or every later frame would measure from the old place and the
        // character would never walk again.
        c.lastPosition = position;
        c.seenFrame = Time::frameCount;
    }

    AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
    if (animator.IsInTransition(0) && animator.GetAnimatorTransitionInfo(0).normalizedTime > 0.5f)
        state = animator.GetNextAnimatorStateInfo(0);
    PoseInput pose;
    // For standing and walking the measured speed overrides the state's name: a character in a
    // walking state that does not move stands, and an idle one that is being moved walks.
    pose.kind = PoseFromStateName(state.name);
    if (pose.kind == PoseKind::Standing || pose.kind == PoseKind::Walking)
        pose.kind = c.speed > kWalkingSpeed ? PoseKind::Walking : PoseKind::Standing;
    // Getting into bed ends at three quarters of the state, when the patient counts as lying.
    if (pose.kind == PoseKind::GettingIn) pose.progress = std::clamp(state.normalizedTime / 0.75f, 0.0f, 1.0f);
    // Getting up uses the whole state, so at 0.6 of it the progress is 0.6, where getting in would
    // already be at 0.8. The clamp holds the end pose once the time runs past 1.
    if (pose.kind == PoseKind::GettingUp) pose.progress = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    pose.walkPhase = c.walkPhase;
    pose.time = Time::time;
    SkeletonInput skeleton;
    skeleton.kind = pose.kind;
    skeleton.gesture = GestureFromStateName(state.name, IsPatient(animator));
    skeleton.walkPhase = c.walkPhase;
    skeleton.speed = c.speed;
    skeleton.time = Time::time;
    skeleton.progress = pose.progress;
    // Must run before the measuring below, since it is handed the same list of shapes.
    AddFigure(meshes_, firstMesh, character, world, PoseLimbs(skeleton));

    const Matrix4x4 toLocal = world.inverse();
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    bool any = false;
    for (size_t i = firstMesh; i < meshes_.size(); ++i) {
        // Nested characters lie in the same index range, and only the number tells their shapes
        // apart.
        if (meshes_[i].character != character || meshes_[i].dropped) continue;
        any = true;
        const Matrix4x4 m = toLocal * meshes_[i].model;
        // Built primitives stay within the unit box, except a capsule, which is as tall as its ratio.
        const float halfY = meshes_[i].primitive == PrimitiveType::Capsule ? meshes_[i].capsuleRatio * 0.5f : 0.5f;
        // The three bits of k choose the signs of a corner: k = 5 is +x, -y, +z.
        for (int k = 0; k < 8; ++k) {
            const Vector3 p = m.MultiplyPoint3x4(Vector3(k & 1 ? 0.5f : -0.5f, k & 2 ? halfY : -halfY, k & 4 ? 0.5f : -0.5f));
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
    }
    if (!any) return;  // everything below belongs to characters of its own
    pose.boundsMin = lo;
    pose.boundsMax = hi;
    if (pose.kind != PoseKind::Standing) {
        // The models are already in world space, so the bend takes them into the character's
        // space, poses them there and brings them back. Dropped shapes are bent as well, though
        // they were not measured.
        const Matrix4x4 bend = world * PoseMatrix(pose) * toLocal;
        for (size_t i = firstMesh; i < meshes_.size(); ++i)
            if (meshes_[i].character == character) meshes_[i].model = bend * meshes_[i].model;
    }
    if (pose.kind != PoseKind::Lying && pose.kind != PoseKind::GettingIn && pose.kind != PoseKind::GettingUp) {
        // Under the whole character, what it pushes included, on the level of its feet.
        const float radius = std::clamp(0.6f * std::max(hi.x - lo.x, hi.z - lo.z), 0.15f, 1.5f);
        // The extents were taken before the bend, so the shadow stays put while the body sways or
        // hops. A body 0.6 wide gets a radius of 0.36.
        Vector3 centre = world.MultiplyPoint3x4(Vector3((lo.x + hi.x) * 0.5f, 0.0f, (lo.z + hi.z) * 0.5f));
        // Slightly above the feet, so that the shadow does not share a plane with the floor they
        // stand on.
        centre.y = position.y + 0.02f;
        out.shadows.push_back({centre, radius, Vector3::zero, Vector3::zero});
    }
}

}  // namespace engine
