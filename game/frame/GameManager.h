#pragma once
// Frame rate and the debug shortcuts: Space pauses the development environment, S held runs time 20x.
#include "game/frame/Singleton.h"

namespace game {

class GameManager final : public Singleton<GameManager> {
    ENGINE_TYPE(GameManager)
public:
    void Start() override;
    void Update() override;
};

}  // namespace game
