#pragma once
namespace game {
// The snapshot sections of the emergency room and the nurses: "er" (open, the ambulance in service,
// whether it waits for a nurse, the free emergency nurses, every emergency nurse) and "nurses" (every
// nurse of both kinds, with "kind" "emergency" or "hired").
void RegisterERSnapshotSections();
}  // namespace game
