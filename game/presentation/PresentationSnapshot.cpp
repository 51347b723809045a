/*
 * Reports the live virtual camera and the state of the three sound sources as JSON, through
 * section functions handed to the snapshot by name. The functions only read the managers. A
 * missing manager, source, clip or camera is written as null instead of stopping the snapshot.
 */
#include "engine/host/Snapshot.h"
#include "engine/scene/GameObject.h"
#include "engine/view/CameraBrain.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/Register.h"

namespace game {

namespace {
nlohmann::json NameOrNull(const engine::Object* object) {
    return object ? nlohmann::json(object->name) : nlohmann::json(nullptr);
}

// The live camera as the brain on the scene camera chose it; without a brain, the one it would choose.
const engine::VirtualCamera* LiveCamera() {
    const CameraManager* manager = CameraManager::Instance();
    const engine::Camera* cam = manager ? manager->Cam() : nullptr;
    if (const engine::CameraBrain* brain = cam ? cam->GetComponent<engine::CameraBrain>() : nullptr) {
        // The brain's answer is returned even when it is null; the priority lookup serves only
        // when the manager, the scene camera or the brain is missing.
        return brain->ActiveVirtualCamera();
    }
    return engine::VirtualCamera::HighestPriority();
}

nlohmann::json CameraSection() {
    const engine::VirtualCamera* live = LiveCamera();
    return {{"live", live ? NameOrNull(live->gameObject()) : nlohmann::json(nullptr)}};
}

nlohmann::json SourceState(const AudioManager& manager, const engine::AudioSource* source) {
    // Null stands in for the whole entry, so a reader must not expect the inner keys for a source
    // that is not set.
    if (!source) return nullptr;
    return {
        {"clip", NameOrNull(source->clip())},
        {"playing", source->isPlaying()},
        {"loop", source->loop},
        {"voices", source->voiceCount()},
        {"lastOneShot", NameOrNull(manager.LastOneShot(source))},
    };
}

nlohmann::json AudioSection() {
    const AudioManager* manager = AudioManager::Instance();
    if (!manager) return nullptr;
    return {
        {"money", SourceState(*manager, manager->MoneyAudioSource())},
        {"treatment", SourceState(*manager, manager->TreatmentAudioSource())},
        {"treatmentFinish", SourceState(*manager, manager->TreatmentFinishAudioSource())},
    };
}
}  // namespace

void RegisterPresentationSnapshot() {
    engine::Snapshot::RegisterSection("camera", CameraSection);
    engine::Snapshot::RegisterSection("audio", AudioSection);
}

}  // namespace game
