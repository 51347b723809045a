#include "app/AllTypes.h"

#include "game/frame/Register.h"

namespace app {

void RegisterAllTypes() {
    game::RegisterFrameTypes();
}

}  // namespace app
