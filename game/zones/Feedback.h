#pragma once
// What the zones show and play through the presentation managers. Each call does nothing when the
// manager is not in the scene, so zones and stacks work in scenes without sound or cameras.
namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game::feedback {

void StartMoneySound();
void StopMoneySound();
void PlayOnce(int sfx);
// The scene camera that world-space canvases face.
engine::Camera* SceneCamera();
// Hides the guidance marker carried by `object`, if it has one.
void TurnOffMarker(engine::GameObject& object);

}  // namespace game::feedback
