/*
 * Sets the frame-rate target once at start, then polls the keyboard every frame for debug keys
 * that act on global time.
 */
#include "game/frame/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

using engine::Input;
using engine::KeyCode;

void GameManager::Start() { engine::Time::targetFrameRate = 60; }

void GameManager::Update() {
    if (Input::GetKeyDown(KeyCode::Space)) engine::Debug::Break();
    if (Input::GetKeyDown(KeyCode::S)) {
        engine::Time::timeScale = 20.0f;
        return;
    }
    // Letting go writes 1, whatever scale was in force before the press.
    if (Input::GetKeyUp(KeyCode::S)) engine::Time::timeScale = 1.0f;
}

}  // namespace game
