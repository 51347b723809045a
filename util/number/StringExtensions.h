#pragma once
// Text conversions and a field-by-field mapping of simple objects.
//
// Text is UTF-8; where characters are counted or converted (Short, UTF8, EncodeToBase64, ReplaceChar)
// the unit is the UTF-16 code unit, as on the platform the formats were made for. The object
// operations walk the type's own field list, its `Fields(FieldVisitor&)`: Obj2String, EncodeToJsonClass
// and DecodeTo see exactly the fields a scene file sees.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "util/number/FieldWalkers.h"

namespace util {

class StringExtensions {
public:
    // MD5 (RFC 1321) of the UTF-8 bytes, as 32 lowercase hexadecimal digits.
    static std::string Md5Sum(std::string_view text);
    // Base64 of the text's UTF-16 little-endian bytes, and back. Decoding throws std::invalid_argument
    // for a text that is not Base64; an odd trailing byte decodes as U+FFFD.
    static std::string EncodeToBase64(std::string_view text);
    static std::string DecodeFromBase64(std::string_view base64);
    // Through the platform's default encoding (UTF-8) and back: unchanged for well-formed text,
    // malformed sequences replaced by U+FFFD.
    static std::string Unicode(std::string_view text);
    // ASCII-safe: characters 32 to 126 as they are, every other UTF-16 unit as "\u" and 4 lowercase hex digits.
    static std::string UTF8(std::string_view text);
    // Snake case to Pascal case: "move_speed" -> "MoveSpeed" (ASCII letters change case).
    static std::string ConvertClassString(std::string_view text);
    // The first `length` characters and "..." when longer; a surrogate pair is never split (the cut
    // falls before it). Throws std::out_of_range for a negative length.
    static std::string Short(std::string_view o, int length = 7);

    static std::string Join(const std::vector<std::string>& items, std::string_view delemiter = ",");
    static std::string Join(std::span<const std::string> items, std::string_view delemiter = ",");

    // Walks from the last character to the first: an empty answer deletes the character, another
    // character replaces it. No callback or empty text gives the input.
    using CharReplacer = std::function<std::optional<char16_t>(char16_t)>;
    static std::string ReplaceChar(std::string_view value, const CharReplacer& callback);

    // The object's text form and a line break, then "name:value" and a line break per field.
    template <class T>
    static std::string Obj2String(T& object);
    // Bool, int, float, double and non-empty string fields as members named like the fields.
    template <class T>
    static nlohmann::json EncodeToJsonClass(T& object);
    // Sets o's bool, int, float, double and string fields from the members of the same names.
    // Anything but a JSON object logs "Not JsonClass!!!" and answers false.
    template <class T>
    static bool DecodeTo(const nlohmann::json& json, T& o);

private:
    template <class T>
    static std::string ObjectText(T& object);
};

// ---- templates ----

template <class T>
std::string StringExtensions::ObjectText(T& object) {
    if constexpr (requires { { object.ToString() } -> std::convertible_to<std::string>; }) {
        return object.ToString();
    } else if constexpr (std::is_base_of_v<engine::Component, T>) {
        // As the engine writes components: "name (Type)".
        const engine::GameObject* owner = object.gameObject();
        return (owner ? owner->name : std::string()) + " (" + object.TypeName() + ")";
    } else {
        return field_walkers::TypeName(typeid(T));
    }
}

template <class T>
std::string StringExtensions::Obj2String(T& object) {
    field_walkers::TextWriter writer;
    object.Fields(writer);
    std::string text = ObjectText(object) + "\n";
    for (const auto& [name, value] : writer.fields) text += name + ":" + value + "\n";
    return text;
}

template <class T>
nlohmann::json StringExtensions::EncodeToJsonClass(T& object) {
    field_walkers::JsonClassWriter writer;
    object.Fields(writer);
    return writer.result;
}

template <class T>
bool StringExtensions::DecodeTo(const nlohmann::json& json, T& o) {
    if (!json.is_object()) {
        engine::Debug::LogError("Not JsonClass!!!");
        return false;
    }
    field_walkers::JsonClassReader reader(json);
    o.Fields(reader);
    return true;
}

}  // namespace util
