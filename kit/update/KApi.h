#pragma once
// A string-keyed command registry: loosely coupled code calls a function by name with named arguments.
//
//   KApi::RegisterCommand("PlaySFX", [](const KApi::Args& args) -> std::any { ...; return {}; });
//   KApi::Execute("PlaySFX", {"id", "click"});               // alternating key and value
//   std::optional<int> n = KApi::ExecuteT<int>("Count", {});
//
// Text values given as string literals arrive as std::string. Every warning of the registry is logged
// only while enableLog is true.
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kit {

// One element of a key/value array: std::any, with string literals stored as std::string.
class KApiValue {
public:
    KApiValue() = default;
    KApiValue(const char* text) : value_(std::string(text ? text : "")) {}
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, KApiValue> && !std::is_same_v<std::decay_t<T>, const char*> &&
                 !std::is_same_v<std::decay_t<T>, char*>)
    KApiValue(T&& value) : value_(std::forward<T>(value)) {}
    const std::any& value() const { return value_; }

private:
    std::any value_;
};

class KApi {
public:
    using Args = std::map<std::string, std::any>;
    using Command = std::function<std::any(const Args&)>;

    static bool enableLog;

    static void RegisterCommand(const std::string& commandId, Command cmd, bool rewrite = false);
    static void RemoveCommand(const std::string& commandId);
    static bool HasCommand(const std::string& commandId);

    // Runs the command for its effect; the answer is its result, absent when it has none, is missing or
    // failed (each failure is a warning).
    static std::any Execute(const std::string& id, std::initializer_list<KApiValue> keyValuePairs);
    static std::any Execute(const std::string& id, const std::vector<KApiValue>& keyValuePairs);

    // The result as T; absent when there is none or it is not a T (with a warning naming both types).
    template <class T>
    static std::optional<T> ExecuteT(const std::string& id, std::initializer_list<KApiValue> keyValuePairs) {
        return As<T>(id, Execute(id, keyValuePairs));
    }
    template <class T>
    static std::optional<T> ExecuteT(const std::string& id, const std::vector<KApiValue>& keyValuePairs) {
        return As<T>(id, Execute(id, keyValuePairs));
    }

    // Forgets every command and turns logging back on; for hosts and tests starting over.
    static void Clear();

private:
    template <class T>
    static std::optional<T> As(const std::string& id, const std::any& result) {
        if (!result.has_value()) return std::nullopt;
        if (const T* typed = std::any_cast<T>(&result)) return *typed;
        WarnResultType(id, result.type(), typeid(T));
        return std::nullopt;
    }
    static void WarnResultType(const std::string& id, const std::type_info& actual, const std::type_info& wanted);
    static void Warn(const std::string& message);
};

}  // namespace kit
