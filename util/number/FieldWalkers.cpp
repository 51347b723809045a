/*
 * Turns the listed fields of an object into text or JSON members, and sets fields from JSON. The
 * field list calls one visitor method per field, with its name and a reference to its value.
 * TextWriter gathers name and text pairs, using a fresh writer for each nested list or record and
 * joining its pairs into one value. JsonClassReader looks each member up by name and checks its
 * kind and range before it assigns, so a refused member leaves the field untouched.
 */
#include "util/number/FieldWalkers.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace util::field_walkers {

namespace {

std::string Joined(const std::vector<std::pair<std::string, std::string>>& fields, bool withNames) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) text += ", ";
        if (withNames) text += fields[i].first + ":";
        text += fields[i].second;
    }
    return text;
}

// A float kept as the double of its shortest decimal form, so 0.1f is written 0.1, not 0.100000001...
double ShortestDouble(float value) {
    // Infinities and NaN are widened directly; only finite numbers take the round trip through
    // text.
    if (!std::isfinite(value)) return static_cast<double>(value);
    return std::strtod(engine::FormatNumber(value, "R").c_str(), nullptr);
}

}  // namespace

// ---- text ----

void TextWriter::Bool(const char* name, bool& value) { Put(name, value ? "True" : "False"); }
void TextWriter::Int(const char* name, int& value) { Put(name, std::to_string(value)); }
void TextWriter::Float(const char* name, float& value) { Put(name, engine::FormatNumber(value, "")); }
void TextWriter::Double(const char* name, double& value) { Put(name, engine::FormatNumber(value, "")); }
void TextWriter::String(const char* name, std::string& value) { Put(name, value); }

// The whole array becomes one entry in parentheses, so a three-component value adds one field, not
// three.
void TextWriter::Floats(const char* name, float* values, int count) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + engine::FormatNumber(values[i], "F2");
    Put(name, text + ")");
}

void TextWriter::Rotation(const char* name, engine::Quaternion& value) { Put(name, value.ToString()); }

// Writes only the target's name and does not walk its fields, so objects that refer to each other
// cannot cause endless recursion.
void TextWriter::ObjectRef(const char* name, engine::RefField field) {
    engine::Object* target = field.ref.GetObject();
    Put(name, target ? target->name : "null");
}

// The separate writer keeps the elements out of this object's own field list. Element names are
// dropped when joining, and an empty list gives "[]".
void TextWriter::List(const char* name, engine::ListField& list) {
    TextWriter elements;
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(elements, i);
    Put(name, "[" + Joined(elements.fields, false) + "]");
}

// Works like List but keeps the member names. A record inside a record repeats the same step one
// level down, so the braces nest.
void TextWriter::Record(const char* name, engine::RecordField& record) {
    TextWriter members;
    record.Visit(members);
    Put(name, "{" + Joined(members.fields, true) + "}");
}

// The list is not read; a fixed word stands for its contents.
void TextWriter::Events(const char* name, engine::EventList&) { Put(name, "EventList"); }

// ---- JSON ----

void JsonClassWriter::Float(const char* name, float& value) { result[name] = ShortestDouble(value); }

// The pointer leads into the JSON object the reader was built on, which is held by reference and
// must outlive the reader. A value that is not a JSON object has no members to find, so every
// field is then left alone.
const nlohmann::json* JsonClassReader::Member(const char* name) const {
    auto found = object_.find(name);
    return found == object_.end() ? nullptr : &*found;
}

// Only logs. Keeping the old value is up to the caller, which must not assign after calling this.
void JsonClassReader::Refuse(const char* name, const nlohmann::json& member, const char* wanted) {
    engine::Debug::LogWarning(std::string("DecodeTo: member \"") + name + "\" is " + member.type_name() + " " +
                              member.dump() + ", not " + wanted + "; the field keeps its value");
}

// Strict about kind: 0, 1 or "true" are refused. A JSON null counts as present, so it is refused
// with a warning rather than passed over like a missing member.
void JsonClassReader::Bool(const char* name, bool& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (member->is_boolean()) value = member->get<bool>();
    else Refuse(name, *member, "a boolean");
}

void JsonClassReader::Int(const char* name, int& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    // Each accepted form is brought to a double, which holds every 32-bit integer exactly, so one
    // test below covers them all. NaN stands for "no usable number".
    double number = std::numeric_limits<double>::quiet_NaN();
    if (member->is_number_integer()) {
        // Unsigned values beyond the signed 64-bit range are capped before the cast, which would
        // otherwise turn them negative. The capped value is still far outside int and gets
        // refused.
        const long long whole = member->is_number_unsigned()
                                    ? static_cast<long long>(std::min<unsigned long long>(
                                          member->get<unsigned long long>(), std::numeric_limits<long long>::max()))
                                    : member->get<long long>();
        number = static_cast<double>(whole);
    } else if (member->is_number_float()) {
        number = member->get<double>();
    } else if (member->is_string()) {
        // Enumerations stored as their number in text.
        const std::string& text = member->get_ref<const std::string&>();
        char* end = nullptr;
        const double parsed = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
        // The number must use up the whole text: "7" is taken, while "7x" and an empty text stay
        // NaN and are refused.
        if (!text.empty() && end && *end == '\0') number = parsed;
    }
    // 3.0 passes, 2.5 fails the floor test and 3000000000 fails the range test. This has to come
    // before the cast, which is undefined for values outside int.
    if (std::isnan(number) || number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        Refuse(name, *member, "a 32-bit integer");
        return;
    }
    value = static_cast<int>(number);
}

void JsonClassReader::Float(const char* name, float& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    // Whole numbers are accepted too. A size beyond float's range, such as 1e39, is refused before
    // the narrowing cast.
    if (!member->is_number() || std::fabs(member->get<double>()) > std::numeric_limits<float>::max()) {
        Refuse(name, *member, "a single-precision number");
        return;
    }
    value = static_cast<float>(member->get<double>());
}

void JsonClassReader::Double(const char* name, double& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    // Integer members are accepted as well; beyond 2^53 they may be rounded to the nearest double.
    if (member->is_number()) value = member->get<double>();
    else Refuse(name, *member, "a number");
}

void JsonClassReader::String(const char* name, std::string& value) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (member->is_string()) value = member->get<std::string>();
    else Refuse(name, *member, "a string");
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must be released with std::free, not
    // delete. The name is copied into the returned string before that happens, and the raw typeid
    // name is the fallback when demangling fails.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace util::field_walkers
