#include "engine/loop/Runtime.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {

void ResetRuntime() {
    World::Get().Reset();
    RoutineScheduler::Main().Clear();
    FrameLoop::Get().ResetClock();
    Input::Reset();
    SceneManager::Reset();
    Application::ClearQuitRequest();
    // A release build narrows the log; the next run starts with the full log again.
    Debug::unityLogger().filterLogType = LogType::Log;
}

}  // namespace engine
