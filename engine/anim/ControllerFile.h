#pragma once
// Controller files: JSON under the assets folder with the extension ".controller", loaded by resource
// path like every asset: Resources::Load<AnimatorController>("Controllers/Patient") reads
// assets/Controllers/Patient.controller, and a scene field refers to it as "asset:Controllers/Patient".
//
//   {"parameters": [
//      {"name": "moving", "type": "float", "default": 0},      types: float, int, bool, trigger
//      {"name": "getOnBed", "type": "trigger"}],                 (a trigger has no default: it starts unset)
//    "layers": [{
//      "name": "Base Layer",            optional; the first layer is "Base Layer" unless named
//      "weight": 1,                     optional, 0 to 1; the first layer always weighs 1
//      "defaultState": "Idle",          optional; the first state
//      "states": [{
//        "name": "Idle", "length": 1.2, "loop": true,       length in seconds (> 0); loop defaults to false
//        "speed": 1, "speedParameter": "animSpeed",          optional; speed >= 0, times a float parameter
//        "rootMotion": true, "rootVelocity": [0, 0, 0.5],    optional; metres per second of state time
//        "events": [{"time": 0.5, "function": "PillJump", "argument": 2}],   time 0..1; argument optional
//        "transitions": [{"to": "Walk",
//                         "conditions": [{"parameter": "moving", "mode": "greater", "threshold": 0.1}],
//                         "hasExitTime": false, "exitTime": 1, "duration": 0.1, "fixedDuration": true,
//                         "offset": 0}]}],
//      "anyStateTransitions": [{"to": "Fall", "conditions": [...], "duration": 0, "canTransitionToSelf": false}]
//    }]}
//
// Condition modes: "greater" and "less" (float, int), "equals" and "notEquals" (int), "if" and "ifNot"
// (bool; a trigger takes "if" only). A transition needs conditions or an exit time; an Any State
// transition needs conditions and has no exit time. Durations are seconds unless "fixedDuration" is
// false, then a fraction of the source state's length. Defaults: exitTime 1, duration 0, offset 0,
// canTransitionToSelf true. Unknown keys are errors, so a misspelt key is caught when the file loads.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimatorController.h"

namespace engine {

inline constexpr const char* kControllerExtension = ".controller";

// Throws AssetError naming `label` (the file) and the JSON path of the bad value.
std::unique_ptr<AnimatorController> ParseController(const nlohmann::json& document, const std::string& label);
std::unique_ptr<AnimatorController> ParseControllerText(const std::string& text, const std::string& label);
std::unique_ptr<AnimatorController> LoadControllerFile(const std::filesystem::path& file);

// Lets Resources load ".controller" files.
void InstallControllerLoader();

}  // namespace engine
