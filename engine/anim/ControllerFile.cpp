/*
 * Builds an AnimatorController from a JSON document, checking values as it goes and replacing
 * names by indices. The order matters: parameters come before layers, and in each layer the state
 * names come before the state bodies, the default state and the Any State transitions, because
 * each step looks up what earlier ones stored. The first bad value throws an AssetError, so no
 * half-built controller is returned. The evaluation code relies on these checks without repeating
 * them: lengths above 0, indices in range, events in time order and condition modes that fit their
 * parameter's type.
 */
#include "engine/anim/ControllerFile.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <initializer_list>
#include <map>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/scene/FieldsJson.h"

namespace engine {

using nlohmann::json;

namespace {

// Reads one document, failing with the file and the JSON path of the first bad value.
class ControllerParser {
public:
    // The label, such as a file name, only serves to start the error messages.
    explicit ControllerParser(std::string label) : label_(std::move(label)) {}

    // The local unique_ptr owns the controller during parsing and frees it if a check throws;
    // controller_ only lets the helpers reach it.
    std::unique_ptr<AnimatorController> Parse(const json& document) {
        auto controller = std::make_unique<AnimatorController>();
        controller_ = controller.get();
        // Also proves that the document is an object, which the key lookups below count on.
        CheckKeys(document, "", {"parameters", "layers"});
        // Parameters may be left out, but then a condition or speedParameter that names one fails.
        if (const json* parameters = Optional(document, "parameters")) {
            const std::string path = "/parameters";
            RequireArray(*parameters, path);
            for (size_t i = 0; i < parameters->size(); ++i)
                ParseParameter((*parameters)[i], path + "/" + std::to_string(i));
        }
        const json& layers = Required(document, "", "layers");
        RequireArray(layers, "/layers");
        if (layers.empty()) Fail("/layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) ParseLayer(layers[i], "/layers/" + std::to_string(i), i);
        return controller;
    }

private:
    // Never returns, so callers can use a value right after the check that would have failed. An
    // empty path stands for the root and prints as "/". A state without a length might give
    // "walk.json: /layers/0/states/2/length: missing".
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw AssetError(label_ + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    // Unknown keys are errors, so a misspelt optional key such as "lop" is reported instead of
    // leaving the default in force unnoticed. Each object parser passes its own list, which must
    // grow with any key it starts to read.
    void CheckKeys(const json& node, const std::string& path, std::initializer_list<const char*> allowed) const {
        if (!node.is_object()) Fail(path, std::string("expected an object, found ") + JsonKindName(node));
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* key) { return it.key() == key; }))
                Fail(path + "/" + it.key(), "unknown key");
    }
    // The pointer leads into the document and is valid only as long as that is. A key with a JSON
    // null counts as present and then fails the type check of its reader.
    static const json* Optional(const json& node, const char* key) {
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    }
    const json& Required(const json& node, const std::string& path, const char* key) const {
        const json* value = Optional(node, key);
        if (!value) Fail(path + "/" + key, "missing");
        return *value;
    }
    void RequireArray(const json& value, const std::string& path) const {
        if (!value.is_array()) Fail(path, std::string("expected an array, found ") + JsonKindName(value));
    }
    std::string NonEmptyString(const json& value, const std::string& path) const {
        if (!value.is_string()) Fail(path, std::string("expected a string, found ") + JsonKindName(value));
        std::string text = value.get<std::string>();
        if (text.empty()) Fail(path, "must not be empty");
        return text;
    }
    // Integers are accepted as well. The range is tested while the value is still a double,
    // because converting one beyond the float range is undefined; 1e39 is refused here.
    float Number(const json& value, const std::string& path) const {
        if (!value.is_number()) Fail(path, std::string("expected a number, found ") + JsonKindName(value));
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
            Fail(path, "must be a finite number within the single-precision range");
        return static_cast<float>(number);
    }
    // The minimum itself is allowed, so a speed or duration of 0 passes.
    float NumberAtLeast(const json& value, const std::string& path, float minimum) const {
        const float number = Number(value, path);
        if (number < minimum) Fail(path, "must be at least " + std::to_string(minimum));
        return number;
    }
    float NumberIn01(const json& value, const std::string& path) const {
        const float number = Number(value, path);
        if (number < 0.0f || number > 1.0f) Fail(path, "must be between 0 and 1");
        return number;
    }
    bool Bool(const json& value, const std::string& path) const {
        if (!value.is_boolean()) Fail(path, std::string("expected a boolean, found ") + JsonKindName(value));
        return value.get<bool>();
    }
    // A number written as 3.0 is refused, since JSON reading makes it a floating-point value. The
    // range is tested as a double, which holds all 32-bit values exactly; without the test,
    // 4294967297 could be cut down to 1.
    int Integer(const json& value, const std::string& path) const {
        if (!value.is_number_integer()) Fail(path, std::string("expected an integer, found ") + JsonKindName(value));
        const double number = value.get<double>();
        if (number < INT32_MIN || number > INT32_MAX) Fail(path, "integer out of the 32-bit range");
        return value.get<int>();
    }

    void ParseParameter(const json& node, const std::string& path) {
        CheckKeys(node, path, {"name", "type", "default"});
        AnimatorParameter parameter;
        parameter.name = NonEmptyString(Required(node, path, "name"), path + "/name");
        // Tested before the parameter is added, so a hit is always an earlier one. Names must be
        // unique because lookups stop at the first match.
        if (controller_->FindParameter(parameter.name) >= 0)
            Fail(path + "/name", "a parameter named '" + parameter.name + "' already exists");
        const std::string type = NonEmptyString(Required(node, path, "type"), path + "/type");
        static const std::map<std::string, AnimatorParameterType> types = {{"float", AnimatorParameterType::Float},
                                                                           {"int", AnimatorParameterType::Int},
                                                                           {"bool", AnimatorParameterType::Bool},
                                                                           {"trigger", AnimatorParameterType::Trigger}};
        auto found = types.find(type);
        if (found == types.end())
            Fail(path + "/type", "unknown parameter type '" + type + "' (float, int, bool or trigger)");
        parameter.type = found->second;
        // Only the default field that fits the type is filled; the others keep their zero values.
        if (const json* value = Optional(node, "default")) {
            const std::string at = path + "/default";
            switch (parameter.type) {
                case AnimatorParameterType::Float: parameter.defaultFloat = Number(*value, at); break;
                case AnimatorParameterType::Int: parameter.defaultInt = Integer(*value, at); break;
                case AnimatorParameterType::Bool: parameter.defaultBool = Bool(*value, at); break;
                // No break is needed, as Fail does not return.
                case AnimatorParameterType::Trigger: Fail(at, "a trigger has no default; it starts unset");
            }
        }
        controller_->parameters.push_back(parameter);
    }

    void ParseLayer(const json& node, const std::string& path, size_t index) {
        CheckKeys(node, path, {"name", "weight", "defaultState", "states", "anyStateTransitions"});
        // The layer is added before it is filled, and the reference stays valid because no other
        // layer is added until this method ends. If a check fails, the whole controller is dropped
        // with it.
        AnimatorLayer& layer = controller_->layers.emplace_back();
        if (const json* name = Optional(node, "name"))
            layer.name = NonEmptyString(*name, path + "/name");
        else if (index == 0)
            layer.name = "Base Layer";
        else
            Fail(path + "/name", "missing (only the first layer may leave out its name)");
        // The layer is already in the list, so its name must be found at its own index. If the
        // third layer repeats the first one's name, the search gives 0 instead of 2.
        if (controller_->FindLayer(layer.name) != static_cast<int>(index))
            Fail(path + "/name", "a layer named '" + layer.name + "' already exists");
        if (const json* weight = Optional(node, "weight")) layer.defaultWeight = NumberIn01(*weight, path + "/weight");
        // A weight given for the first layer is still checked above, then replaced.
        if (index == 0) layer.defaultWeight = 1.0f;  // the base layer always plays at full weight

        const json& states = Required(node, path, "states");
        RequireArray(states, path + "/states");
        if (states.empty()) Fail(path + "/states", "a layer needs at least one state");
        // Names first, so that transitions may lead to states listed after them.
        for (size_t i = 0; i < states.size(); ++i) {
            const std::string at = path + "/states/" + std::to_string(i);
            // ParseState checks the keys only on the second pass, so the object test has to be
            // made here before the name is read.
            if (!states[i].is_object()) Fail(at, std::string("expected an object, found ") + JsonKindName(states[i]));
            AnimatorState state;
            state.name = NonEmptyString(Required(states[i], at, "name"), at + "/name");
            for (const AnimatorState& other : layer.states)
                if (other.name == state.name)
                    Fail(at + "/name", "a state named '" + state.name + "' already exists in this layer");
            // Needs the layer's final name, including the "Base Layer" default: state "Idle" there
            // becomes "Base Layer.Idle". Both hashes are computed once here and stored.
            state.fullPath = layer.name + "." + state.name;
            state.shortNameHash = StringToHash(state.name);
            state.fullPathHash = StringToHash(state.fullPath);
            layer.states.push_back(state);
        }
        // The second pass fills the states in place. It must not add or remove any, since each
        // call holds a reference into layer.states and transitions store indices into it.
        for (size_t i = 0; i < states.size(); ++i)
            ParseState(states[i], path + "/states/" + std::to_string(i), layer, layer.states[i]);

        // Without this key the index stays 0, the first state listed. The name may be short or a
        // full path, as FindState takes both.
        if (const json* defaultState = Optional(node, "defaultState")) {
            const std::string name = NonEmptyString(*defaultState, path + "/defaultState");
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0)
                Fail(path + "/defaultState", "no state '" + name + "' in layer '" + layer.name + "'");
        }
        // The file order is kept, because CheckTransitions takes the first one that holds.
        if (const json* any = Optional(node, "anyStateTransitions")) {
            const std::string at = path + "/anyStateTransitions";
            RequireArray(*any, at);
            for (size_t i = 0; i < any->size(); ++i)
                layer.anyStateTransitions.push_back(
                    ParseTransition((*any)[i], at + "/" + std::to_string(i), layer, true));
        }
    }

    // Fills in everything but the name, path and hashes, which the first pass has set; "name" is
    // in the key list only so that it is not refused.
    void ParseState(const json& node, const std::string& path, const AnimatorLayer& layer, AnimatorState& state) {
        CheckKeys(node, path,
                  {"name", "length", "loop", "speed", "speedParameter", "rootMotion", "rootVelocity", "events",
                   "transitions"});
        // Zero is refused because the evaluation divides by the length to get normalized times.
        state.length = Number(Required(node, path, "length"), path + "/length");
        if (state.length <= 0.0f) Fail(path + "/length", "a state's length in seconds must be greater than 0");
        if (const json* loop = Optional(node, "loop")) state.loop = Bool(*loop, path + "/loop");
        // A speed of 0 is allowed and makes the state stand still; a negative one is refused, as
        // AdvanceState never moves time backwards.
        if (const json* speed = Optional(node, "speed")) state.speed = NumberAtLeast(*speed, path + "/speed", 0.0f);
        if (const json* parameter = Optional(node, "speedParameter")) {
            const std::string at = path + "/speedParameter";
            // Stored as an index, which is why the parameters have to be complete before any layer
            // is parsed.
            state.speedParameter = FloatParameter(*parameter, at);
        }
        if (const json* rootMotion = Optional(node, "rootMotion"))
            state.rootMotion = Bool(*rootMotion, path + "/rootMotion");
        // Accepted whether or not rootMotion is on, but it moves the object only when it is.
        if (const json* velocity = Optional(node, "rootVelocity")) {
            const std::string at = path + "/rootVelocity";
            if (!velocity->is_array() || velocity->size() != 3) Fail(at, "expected an array of 3 numbers");
            state.rootVelocity = Vector3(Number((*velocity)[0], at + "/0"), Number((*velocity)[1], at + "/1"),
                                         Number((*velocity)[2], at + "/2"));
        }
        // FireEvents walks this list once per cycle and counts on time order. Events A at 0.5, B
        // at 0.2 and C at 0.5 are stored as B, A, C.
        if (const json* events = Optional(node, "events")) {
            const std::string at = path + "/events";
            RequireArray(*events, at);
            for (size_t i = 0; i < events->size(); ++i)
                state.events.push_back(ParseEvent((*events)[i], at + "/" + std::to_string(i)));
            // Same-time events keep their file order.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
        }
        if (const json* transitions = Optional(node, "transitions")) {
            const std::string at = path + "/transitions";
            RequireArray(*transitions, at);
            for (size_t i = 0; i < transitions->size(); ++i)
                state.transitions.push_back(
                    ParseTransition((*transitions)[i], at + "/" + std::to_string(i), layer, false));
        }
    }

    // Checks the type as well as the name, so that a speed multiplier cannot point to an int, bool
    // or trigger, whose float value is not the one that gets set.
    int FloatParameter(const json& value, const std::string& path) const {
        const std::string name = NonEmptyString(value, path);
        const int index = controller_->FindParameter(name);
        if (index < 0) Fail(path, "no parameter '" + name + "'");
        if (controller_->parameters[index].type != AnimatorParameterType::Float)
            Fail(path, "parameter '" + name + "' is " + ParameterTypeWithArticle(controller_->parameters[index].type) +
                           ", not a float");
        return index;
    }

    AnimatorEvent ParseEvent(const json& node, const std::string& path) const {
        CheckKeys(node, path, {"time", "function", "argument"});
        AnimatorEvent event;
        event.time = NumberIn01(Required(node, path, "time"), path + "/time");
        event.functionName = NonEmptyString(Required(node, path, "function"), path + "/function");
        // Integers are tested before numbers in general, because is_number is true for them too: 2
        // is passed as an int and 2.0 as a float. Without the key the argument keeps its default.
        if (const json* argument = Optional(node, "argument")) {
            if (argument->is_boolean())
                event.argument.value = argument->get<bool>();
            else if (argument->is_number_integer())
                event.argument.value = Integer(*argument, path + "/argument");
            else if (argument->is_number())
                event.argument.value = Number(*argument, path + "/argument");
            else if (argument->is_string())
                event.argument.value = argument->get<std::string>();
            else
                Fail(path + "/argument",
                     std::string("expected a boolean, number or string, found ") + JsonKindName(*argument));
        }
        return event;
    }

    AnimatorTransition ParseTransition(const json& node, const std::string& path, const AnimatorLayer& layer,
                                       bool fromAnyState) const {
        // The two kinds accept different keys: CheckTransitions does not look at exit times for
        // Any State transitions, and tests canTransitionToSelf only for them.
        if (fromAnyState)
            CheckKeys(node, path, {"to", "conditions", "duration", "fixedDuration", "offset", "canTransitionToSelf"});
        else
            CheckKeys(node, path,
                      {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset"});
        AnimatorTransition transition;
        const std::string to = NonEmptyString(Required(node, path, "to"), path + "/to");
        // Only this layer's states are searched, so a transition cannot lead to another layer. The
        // first pass over the names has finished, so a state may lead to a later one or to itself.
        transition.destination = layer.FindState(to);
        if (transition.destination < 0) Fail(path + "/to", "no state '" + to + "' in layer '" + layer.name + "'");
        if (const json* conditions = Optional(node, "conditions")) {
            RequireArray(*conditions, path + "/conditions");
            for (size_t i = 0; i < conditions->size(); ++i)
                transition.conditions.push_back(
                    ParseCondition((*conditions)[i], path + "/conditions/" + std::to_string(i)));
        }
        if (const json* hasExitTime = Optional(node, "hasExitTime"))
            transition.hasExitTime = Bool(*hasExitTime, path + "/hasExitTime");
        // Has to come after hasExitTime is read. There is no upper limit: 2.5 on a looping state
        // means two and a half cycles.
        if (const json* exitTime = Optional(node, "exitTime")) {
            if (!transition.hasExitTime) Fail(path + "/exitTime", "given without \"hasExitTime\": true");
            transition.exitTime = NumberAtLeast(*exitTime, path + "/exitTime", 0.0f);
        }
        // The unit depends on fixedDuration: 0.25 is a quarter of a second when fixed, otherwise a
        // quarter of the source state's length. 0 switches without a fade.
        if (const json* duration = Optional(node, "duration"))
            transition.duration = NumberAtLeast(*duration, path + "/duration", 0.0f);
        if (const json* fixed = Optional(node, "fixedDuration"))
            transition.hasFixedDuration = Bool(*fixed, path + "/fixedDuration");
        if (const json* offset = Optional(node, "offset")) transition.offset = NumberIn01(*offset, path + "/offset");
        if (const json* self = Optional(node, "canTransitionToSelf"))
            transition.canTransitionToSelf = Bool(*self, path + "/canTransitionToSelf");
        // An empty condition list always holds in ConditionsHold, so an Any State transition
        // without conditions could be taken again at every evaluation. A state's own transition
        // may have none when an exit time holds it back.
        if (transition.conditions.empty() && (fromAnyState || !transition.hasExitTime))
            Fail(path, fromAnyState ? "an Any State transition needs at least one condition"
                                    : "a transition needs conditions or an exit time, or it is never taken");
        return transition;
    }

    // Resolves the parameter first, since its type decides which modes are allowed and how the
    // threshold is read.
    AnimatorCondition ParseCondition(const json& node, const std::string& path) const {
        CheckKeys(node, path, {"parameter", "mode", "threshold"});
        AnimatorCondition condition;
        const std::string name = NonEmptyString(Required(node, path, "parameter"), path + "/parameter");
        condition.parameter = controller_->FindParameter(name);
        if (condition.parameter < 0) Fail(path + "/parameter", "no parameter '" + name + "'");
        const AnimatorParameterType type = controller_->parameters[condition.parameter].type;

        const std::string mode = NonEmptyString(Required(node, path, "mode"), path + "/mode");
        static const std::map<std::string, AnimatorConditionMode> modes = {
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"notEquals", AnimatorConditionMode::NotEquals},
            {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot}};
        auto found = modes.find(mode);
        if (found == modes.end())
            Fail(path + "/mode", "unknown mode '" + mode + "' (greater, less, equals, notEquals, if, ifNot)");
        condition.mode = found->second;

        const bool comparison =
            condition.mode == AnimatorConditionMode::Greater || condition.mode == AnimatorConditionMode::Less;
        const bool equality =
            condition.mode == AnimatorConditionMode::Equals || condition.mode == AnimatorConditionMode::NotEquals;
        bool allowed = false;
        // ConditionsHold has no error path for a wrong pairing: it would treat any float mode but
        // Greater as Less, and an unsuited int mode as not holding. Such pairs are therefore
        // stopped here. A trigger can only be tested for being set.
        switch (type) {
            case AnimatorParameterType::Float: allowed = comparison; break;
            case AnimatorParameterType::Int: allowed = comparison || equality; break;
            case AnimatorParameterType::Bool: allowed = !comparison && !equality; break;
            case AnimatorParameterType::Trigger: allowed = condition.mode == AnimatorConditionMode::If; break;
        }
        if (!allowed)
            Fail(path + "/mode",
                 "'" + mode + "' does not apply to the " + ParameterTypeName(type) + " parameter '" + name + "'");

        const json* threshold = Optional(node, "threshold");
        if (comparison || equality) {
            if (!threshold) Fail(path + "/threshold", "missing");
            // An int compared for equality needs a whole threshold, so "equals" 2.5 is refused,
            // while "greater" 2.5 is accepted and holds from 3 upwards.
            condition.threshold = type == AnimatorParameterType::Int && equality
                                      ? static_cast<float>(Integer(*threshold, path + "/threshold"))
                                      : Number(*threshold, path + "/threshold");
        } else if (threshold) {
            // Refused rather than ignored, so that a threshold on "if" or "ifNot" does not seem to
            // have an effect.
            Fail(path + "/threshold", "'" + mode + "' takes no threshold");
        }
        return condition;
    }

    std::string label_;
    // Not owned; set by Parse and meaningful only while it runs.
    AnimatorController* controller_ = nullptr;
};

}  // namespace

// Each document gets a parser of its own, so nothing carries over from one to the next.
std::unique_ptr<AnimatorController> ParseController(const json& document, const std::string& label) {
    return ControllerParser(label).Parse(document);
}

// The same label goes to the JSON reader and to the controller checks, so errors in syntax and in
// content name the same source.
std::unique_ptr<AnimatorController> ParseControllerText(const std::string& text, const std::string& label) {
    return ParseController(ParseJsonText(text, label), label);
}

// The path as given becomes the label in error messages.
std::unique_ptr<AnimatorController> LoadControllerFile(const std::filesystem::path& file) {
    return ParseControllerText(ReadTextFile(file), file.string());
}

void InstallControllerLoader() {
    // The return type is spelled out because the loader hands back an Object pointer, while
    // LoadControllerFile returns one to the derived AnimatorController; ownership moves in the
    // conversion.
    Resources::RegisterLoader(kControllerExtension, [](const std::filesystem::path& file) -> std::unique_ptr<Object> {
        return LoadControllerFile(file);
    });
}

}  // namespace engine
