#pragma once
// Parsing the JSON of a data file. Every failure names the file and the JSON path where the text went
// wrong, "<file>: <JSON path>: <what>", also for numbers too large for a double (1e400) and for nesting
// so deep that the loaders, which walk documents recursively, would run out of stack.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Deeper documents are refused; no asset of ours comes near it.
inline constexpr int kMaxJsonDepth = 64;

// Throws AssetError.
nlohmann::json ParseJsonText(const std::string& text, const std::string& label);

}  // namespace engine
