/*
 * Hands the kit's scene component classes to the engine's single TypeRegistry, one Add per type. A
 * new kit component needs its own Add line here, with its header included above, to be registered
 * along with the others.
 */
#include "kit/register/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "kit/audio/KMusicPlayer.h"
#include "kit/audio/KSoundFX.h"
#include "kit/files/UIImageURL.h"
#include "kit/pool/KPool.h"
#include "kit/update/KSystem.h"
#include "kit/view/KView.h"
#include "kit/widgets/UIProgress.h"
#include "kit/widgets/UIStar.h"
#include "kit/widgets/UIStarAnim.h"
#include "kit/widgets/UITextCount.h"

namespace kit {

void RegisterKitTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<KSystem>();
    registry.Add<KPool>();
    registry.Add<KView>();
    registry.Add<KViewButton>();
    registry.Add<KSoundFX>();
    registry.Add<KMusicPlayer>();
    registry.Add<UIImageURL>();
    registry.Add<UIProgress>();
    registry.Add<UITextCount>();
    registry.Add<UIStar>();
    registry.Add<UIStarAnim>();
}

}  // namespace kit
