/*
 * Keeps commands in one process-wide map and runs them by name. A call first turns its flat
 * key/value list into a named map, then looks up the command, then runs it under a guard. A
 * problem at any of these steps becomes a warning and an empty result, so a caller sees no
 * exception from the command itself.
 */
#include "kit/update/KApi.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "kit/update/Guard.h"
#include "kit/update/TypeName.h"

namespace kit {

bool KApi::enableLog = true;

namespace {

std::map<std::string, KApi::Command>& Commands() {
    // Allocated once and not freed, so the registry stays usable while other static objects are
    // being destroyed at exit.
    static auto* commands = new std::map<std::string, KApi::Command>();
    return *commands;
}

// Key/value pairs into a map; empty text when they are fine, else what is wrong with them.
std::string BuildArgs(const std::vector<KApiValue>& pairs, KApi::Args& args) {
    if (pairs.size() % 2 != 0)
        return "the arguments must come in key/value pairs, but there are " + std::to_string(pairs.size());
    for (size_t i = 0; i < pairs.size(); i += 2) {
        // any_cast needs the exact type. String literals pass because KApiValue stores them as
        // std::string; a string_view key would be refused.
        const std::string* key = std::any_cast<std::string>(&pairs[i].value());
        if (!key) return "argument " + std::to_string(i) + " must be a text key";
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed. For {"id", "click"} the map ends up with "id" holding "click".
        if (!args.emplace(*key, pairs[i + 1].value()).second) return "the key \"" + *key + "\" is given twice";
    }
    return {};
}

}  // namespace

void KApi::Warn(const std::string& message) {
    if (enableLog) engine::Debug::LogWarning(message);
}

void KApi::RegisterCommand(const std::string& commandId, Command cmd, bool rewrite) {
    if (!cmd) {
        Warn("Can not register a null cmd, commandId = " + commandId);
        return;
    }
    auto found = Commands().find(commandId);
    if (found == Commands().end()) {
        Commands().emplace(commandId, std::move(cmd));
    } else if (rewrite) {
        found->second = std::move(cmd);
    } else {
        // Without rewrite the first registration stays in force and the new command is dropped.
        Warn("CommandId " + commandId + " registered before!");
    }
}

void KApi::RemoveCommand(const std::string& commandId) { Commands().erase(commandId); }

bool KApi::HasCommand(const std::string& commandId) { return Commands().count(commandId) != 0; }

std::any KApi::Execute(const std::string& id, std::initializer_list<KApiValue> keyValuePairs) {
    return Execute(id, std::vector<KApiValue>(keyValuePairs));
}

std::any KApi::Execute(const std::string& id, const std::vector<KApiValue>& keyValuePairs) {
    Args args;
    // Arguments are checked before the lookup, so a malformed list sent to an unknown id warns
    // about the list only.
    if (std::string problem = BuildArgs(keyValuePairs, args); !problem.empty()) {
        Warn("KApi command <" + id + ">: " + problem);
        return {};
    }
    auto found = Commands().find(id);
    if (found == Commands().end()) {
        Warn("KApi command not found <" + id + ">");
        return {};
    }
    // A copy: the command may remove or replace itself.
    const Command command = found->second;
    // Stays empty when the command throws. A command with nothing to answer also returns an empty
    // value, so only the warning tells the two apart.
    std::any result;
    if (auto error = TryRun([&] { result = command(args); })) {
        Warn(engine::Format("Exception when executing command {0} \n {1}", id, *error));
        return {};
    }
    return result;
}

// Reached from ExecuteT when a result exists but is not exactly the wanted type, for example an
// int asked for as a long.
void KApi::WarnResultType(const std::string& id, const std::type_info& actual, const std::type_info& wanted) {
    Warn("KApi command <" + id + "> answered a " + TypeNameOf(actual) + ", not a " + TypeNameOf(wanted));
}

void KApi::Clear() {
    Commands().clear();
    enableLog = true;
}

}  // namespace kit
