#pragma once
// An animation controller: the parameters, layers, states and transitions an Animator plays.
// Loaded from a controller file (see ControllerFile.h) and shared, read-only, by every Animator using it;
// the playing state lives in each Animator.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Object.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { Greater, Less, Equals, NotEquals, If, IfNot };

const char* ParameterTypeName(AnimatorParameterType type);         // "int"
const char* ParameterTypeWithArticle(AnimatorParameterType type);  // "an int"

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state
    float duration = 0.0f;  // seconds, or a fraction of the source state when not fixed
    bool hasFixedDuration = true;
    float offset = 0.0f;              // normalized time the destination starts at
    bool canTransitionToSelf = true;  // Any State transitions only
};

// A call made when the state's normalized time passes `time` (0 to 1), once per loop cycle.
struct AnimatorEvent {
    float time = 0.0f;
    std::string functionName;
    Argument argument;  // none, bool, int, float or string
};

struct AnimatorState {
    std::string name;
    std::string fullPath;  // "<layer>.<state>"
    int shortNameHash = 0;
    int fullPathHash = 0;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;  // a float parameter multiplying `speed`, or -1
    bool rootMotion = false;
    Vector3 rootVelocity;                         // metres per second of state time, in the animated object's own axes
    std::vector<AnimatorEvent> events;            // ordered by time
    std::vector<AnimatorTransition> transitions;  // checked in this order
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own

    // Index of the state named `name` (short name or "<layer>.<state>"), or -1.
    int FindState(std::string_view name) const;
};

class AnimatorController final : public Object {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
};

// The hash the state infos carry (32-bit FNV-1a), stable across runs.
int StringToHash(const std::string& text);

}  // namespace engine
