/*
 * Turns a type's list of fields into JSON and back, through visitors that are handed each field by
 * name. The writer puts values into the node current_ points at and swaps that pointer while it
 * builds a list or record. The reader keeps a stack of levels, each with its node, its path and
 * the names asked for so far. A name absent from the file leaves the field as it was, while a
 * value of the wrong kind or range throws a FieldError carrying the path. References to objects
 * pass through a RefCodec, which works by name or by path. CheckNoUnknownFields is meaningful only
 * after the whole root has been visited, since it compares the file's names with those asked for.
 */
#include "engine/scene/FieldsJson.h"

#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

using nlohmann::json;

namespace {

std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name itself is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    // Only a leading namespace is dropped: "engine::Collider" becomes "Collider".
    if (text.rfind("engine::", 0) == 0) text = text.substr(8);
    return text;
}


// The root's path is the empty string, so it is shown as "/" to keep the message readable.
[[noreturn]] void Fail(const std::string& path, const std::string& expected, const json& found) {
    throw FieldError(path.empty() ? "/" : path, "expected " + expected + ", found " + JsonKindName(found));
}

// Nine significant digits without trailing zeros: 10000.0 gives "10000" and 0.000001 gives
// "1e-06". The longest result, with sign and exponent, fits well within the 32 bytes.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A number of the file as a float: one beyond the single-precision range would become infinite.
float ToFloat(const json& node, const std::string& path) {
    const double value = node.get<double>();
    // The test is made on the double, before narrowing: 1e39 is finite as a double but above
    // FLT_MAX (about 3.4e38), so it is refused here.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        throw FieldError(path, NumberText(value) + " is beyond the range of a single-precision number");
    return static_cast<float>(value);
}

// Visits whichever alternative the argument holds. No argument becomes null, a reference is
// written by the codec as an object field would be, and plain values convert directly.
json ArgumentToJson(const Argument& argument, RefCodec& codec) {
    return std::visit(
        [&](auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, RefBase>) return codec.Write(v.GetObject());
            else return json(v);
        },
        argument.value);
}

// Reads two hex digits from position at and scales them to 0..1: "80" is 8 * 16 + 0 = 128, and 128
// / 255 is about 0.502. The caller must have checked the length, as text[at + 1] is read without a
// test.
float HexByte(const std::string& text, size_t at, const std::string& path) {
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw FieldError(path, "'" + text + "' is not a colour of the form #RRGGBB or #RRGGBBAA");
    };
    return static_cast<float>(digit(text[at]) * 16 + digit(text[at + 1])) / 255.0f;
}

}  // namespace

// The words carry their article because Fail puts them straight after "found".
const char* JsonKindName(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

std::string& AssetPathOf(Object& asset) {
    // Keyed by handle, not address: an object made later at a freed asset's address is a new handle.
    static std::unordered_map<uint64_t, std::string> paths;
    // The slot fills the high 32 bits and the generation the low ones, so slot 3 with generation 2
    // gives 0x0000000300000002. Looking up an asset with no path yet inserts an empty one, and the
    // returned reference lets the caller set it. References into an unordered_map stay valid when
    // it grows.
    return paths[(static_cast<uint64_t>(asset.slot()) << 32) | asset.generation()];
}

// ---- writer ----

void JsonFieldWriter::Put(const char* name, json value) {
    // Inside a list the name is ignored and order alone identifies the element; in an object a
    // repeated name replaces the earlier value.
    if (current_->is_array()) current_->push_back(std::move(value));
    else (*current_)[name] = std::move(value);
}

void JsonFieldWriter::Floats(const char* name, float* values, int count) {
    json array = json::array();
    for (int i = 0; i < count; ++i) array.push_back(values[i]);
    Put(name, std::move(array));
}

void JsonFieldWriter::Rotation(const char* name, Quaternion& value) {
    // Written as four numbers, which the reader tells apart from Euler angles by the array's
    // length.
    Put(name, json::array({value.x, value.y, value.z, value.w}));
}

void JsonFieldWriter::ObjectRef(const char* name, RefField field) { Put(name, codec_.Write(field.ref.GetObject())); }

void JsonFieldWriter::List(const char* name, ListField& list) {
    json array = json::array();
    json* saved = current_;
    // Elements call back into this visitor, so their Put calls must land in the new array and not
    // in the parent.
    current_ = &array;
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
    // The parent has to be current again before Put, or the array would be added to itself.
    current_ = saved;
    Put(name, std::move(array));
}

void JsonFieldWriter::Record(const char* name, RecordField& record) {
    json object = json::object();
    json* saved = current_;
    // Same swap as in List, but with an object as the current node, so the record's fields are
    // stored under their names.
    current_ = &object;
    record.Visit(*this);
    current_ = saved;
    Put(name, std::move(object));
}

void JsonFieldWriter::Events(const char* name, EventList& events) {
    json array = json::array();
    for (auto& call : events.calls) {
        json entry = {{"target", codec_.Write(call.target.get())}, {"method", call.method}};
        // The key is left out when there is no argument, which Events in the reader treats the
        // same as a null.
        if (!call.argument.IsNone()) entry["arg"] = ArgumentToJson(call.argument, codec_);
        array.push_back(std::move(entry));
    }
    Put(name, std::move(array));
}

// ---- reader ----

JsonFieldReader::JsonFieldReader(const json& document, RefCodec& codec, std::string basePath) : codec_(codec) {
    // The root level has no array index, and basePath is put in front of every path reported from
    // it.
    stack_.push_back({&document, std::move(basePath), {}, false, 0});
}

const json* JsonFieldReader::Find(const char* name, std::string& path) {
    Level& level = stack_.back();
    // List elements are visited with an empty name, so the position set by List picks the node.
    // For index 2 of a list at "/items" the path is "/items/2".
    if (level.isArray) {
        path = level.path + "/" + std::to_string(level.index);
        return &(*level.node)[level.index];
    }
    path = level.path + "/" + name;
    // The name is noted before the lookup, so CheckLevel knows every field the type has asked for,
    // whether or not the file gives it.
    level.seen.emplace_back(name);
    auto it = level.node->find(name);
    if (it == level.node->end()) return nullptr;
    return &*it;
}

void JsonFieldReader::CheckLevel(const Level& level) const {
    // Array elements have no names to check; records inside them are checked by Record at their
    // own level.
    if (level.isArray || !level.node->is_object()) return;
    for (auto it = level.node->begin(); it != level.node->end(); ++it)
        if (std::find(level.seen.begin(), level.seen.end(), it.key()) == level.seen.end())
            throw FieldError(level.path + "/" + it.key(), "unknown field");
}

// Covers only the root's own names, as nested records are checked when Record leaves them.
void JsonFieldReader::CheckNoUnknownFields() { CheckLevel(stack_.front()); }

void JsonFieldReader::CheckRange(const std::string& path, const json& number) const {
    const FieldRange* limits = range();
    // Compares the file's number as a double, with both limits included. Testing the narrowed
    // value would go wrong at the edges: 0.01 as a float is about 0.0099999998, which is below a
    // minimum of 0.01.
    const double value = number.get<double>();
    if (!limits || (value >= limits->min && value <= limits->max)) return;
    throw FieldError(path, number.dump() + " is out of range: must be " + NumberText(limits->min) + " to " +
                               NumberText(limits->max) + " (" + limits->what + ")");
}

void JsonFieldReader::Bool(const char* name, bool& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_boolean()) Fail(path, "true or false", *node);
    value = node->get<bool>();
}

void JsonFieldReader::Int(const char* name, int& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_number_integer()) Fail(path, "an integer", *node);
    long long raw = node->get<long long>();
    // An unsigned value above the signed 64-bit range wraps in raw: 18446744073709551615 would
    // become -1 and pass the next test. It is therefore compared in its unsigned form first.
    if (node->is_number_unsigned() && node->get<unsigned long long>() > INT32_MAX)
        throw FieldError(path, "integer out of the 32-bit range");
    if (raw < INT32_MIN || raw > INT32_MAX) throw FieldError(path, "integer out of the 32-bit range");
    CheckRange(path, *node);
    value = static_cast<int>(raw);
}

void JsonFieldReader::Float(const char* name, float& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_number()) Fail(path, "a number", *node);
    value = ToFloat(*node, path);
    CheckRange(path, *node);
}

void JsonFieldReader::Double(const char* name, double& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_number()) Fail(path, "a number", *node);
    value = node->get<double>();
    CheckRange(path, *node);
}

void JsonFieldReader::String(const char* name, std::string& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_string()) Fail(path, "a string", *node);
    value = node->get<std::string>();
}

void JsonFieldReader::Floats(const char* name, float* values, int count) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    // Any field of four floats may be given as a colour string. "#FF8000" gives 1, about 0.502 and
    // 0, with alpha 1 because the last two digits are absent.
    if (count == 4 && node->is_string()) {
        const std::string text = node->get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            throw FieldError(path, "'" + text + "' is not a colour of the form #RRGGBB or #RRGGBBAA");
        // The pairs start at 1, 3 and 5, just after the '#'; an alpha pair, if present, starts at
        // 7.
        for (int i = 0; i < 3; ++i) values[i] = HexByte(text, 1 + 2 * i, path);
        values[3] = text.size() == 9 ? HexByte(text, 7, path) : 1.0f;
        return;
    }
    // Three numbers are accepted for a four-float field, and the fourth is then set to 1 after the
    // loop. Every other length must match count exactly.
    const bool colourWithoutAlpha = count == 4 && node->is_array() && node->size() == 3;
    if (!node->is_array() || (node->size() != static_cast<size_t>(count) && !colourWithoutAlpha))
        Fail(path, "an array of " + std::to_string(count) + " numbers", *node);
    for (size_t i = 0; i < node->size(); ++i) {
        // Each element has its own path, so an error names the number at fault, such as
        // "/color/1".
        const std::string at = path + "/" + std::to_string(i);
        if (!(*node)[i].is_number()) Fail(at, "a number", (*node)[i]);
        values[i] = ToFloat((*node)[i], at);
        CheckRange(at, (*node)[i]);
    }
    if (colourWithoutAlpha) values[3] = 1.0f;
}

void JsonFieldReader::Rotation(const char* name, Quaternion& value) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_array() || (node->size() != 3 && node->size() != 4))
        Fail(path, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]", *node);
    // Starts as the identity rotation; with three elements only the first three entries are used,
    // as angles.
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < node->size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        if (!(*node)[i].is_number()) Fail(at, "a number", (*node)[i]);
        v[i] = ToFloat((*node)[i], at);
    }
    // A quaternion of length zero, or one whose square overflows, turns everything it touches to NaN.
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] + double(v[3]) * v[3]);
    // The length is computed in double, where even the square of FLT_MAX stays finite. The
    // condition is written as a negated range so that a NaN would fail it too. [0, 0, 0, 0] has
    // length 0 and is refused, while [0, 0, 0, 2] passes with length 2.
    if (node->size() == 4 && !(length >= 1e-6 && length <= 1e6))
        throw FieldError(path, "a rotation quaternion needs a length from 1e-06 to 1e+06, got " + NumberText(length));
    // Three numbers are taken as angles in degrees and four as the quaternion's components, passed
    // on without normalising them here.
    value = node->size() == 3 ? Quaternion::Euler(v[0], v[1], v[2]) : Quaternion(v[0], v[1], v[2], v[3]);
}

void JsonFieldReader::ObjectRef(const char* name, RefField field) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    // An explicit null clears the reference, unlike an absent name, which leaves it untouched.
    if (node->is_null()) {
        field.ref.Reset();
        return;
    }
    Object* target = codec_.Read(*node, field, path);
    // The codec may hand back an object of another type, so the field's own test decides before
    // the reference is set. A null result skips the test and is stored.
    if (target && !field.accepts(target))
        throw FieldError(path, "the object named is not a " + ReadableTypeName(field.typeName));
    field.ref.Set(target);
}

void JsonFieldReader::List(const char* name, ListField& list) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_array()) Fail(path, "an array", *node);
    // The elements must exist before they are visited, since each visit writes into its slot in
    // place. The list ends up with exactly the file's length, so surplus defaults are dropped.
    list.Resize(node->size());
    stack_.push_back({node, path, {}, true, 0});
    for (size_t i = 0; i < node->size(); ++i) {
        // Nested lists and records push and pop their own levels, so this list's level is on top
        // again at each turn.
        stack_.back().index = i;
        list.VisitElement(*this, i);
    }
    stack_.pop_back();
}

void JsonFieldReader::Record(const char* name, RecordField& record) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_object()) Fail(path, "an object", *node);
    stack_.push_back({node, path, {}, false, 0});
    record.Visit(*this);
    // Checked after the visit, when all names have been asked for, and before the pop, which
    // discards them.
    CheckLevel(stack_.back());
    stack_.pop_back();
}

void JsonFieldReader::Events(const char* name, EventList& events) {
    std::string path;
    const json* node = Find(name, path);
    if (!node) return;
    if (!node->is_array()) Fail(path, "an array of calls", *node);
    // A list in the file replaces the existing calls and is not added to them; an empty array
    // leaves none.
    events.calls.clear();
    for (size_t i = 0; i < node->size(); ++i) {
        const json& entry = (*node)[i];
        const std::string at = path + "/" + std::to_string(i);
        if (!entry.is_object()) Fail(at, "a call {\"target\", \"method\", \"arg\"}", entry);
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
                throw FieldError(at + "/" + it.key(), "unknown field");
        if (!entry.contains("target") || entry["target"].is_null()) throw FieldError(at + "/target", "a call needs a target");
        if (!entry.contains("method") || !entry["method"].is_string()) throw FieldError(at + "/method", "a call needs a method name");
        RefBase targetRef;
        // Accepts every object, so the codec has no reason to swap a scene object for one of its
        // components. The choice of a component is left to the "component" key below.
        RefField anyObject{targetRef, typeid(Object).name(), [](Object*) { return true; }, &RefFromGameObject<Object>};
        Object* target = codec_.Read(entry["target"], anyObject, at + "/target");
        if (!target) throw FieldError(at + "/target", "the call's target names nothing");
        if (entry.contains("component")) {
            if (!entry["component"].is_string()) Fail(at + "/component", "a component type name", entry["component"]);
            const std::string type = entry["component"].get<std::string>();
            // Only a scene object can be narrowed to a component; for any other target the cast
            // gives null and the key is refused.
            auto* object = dynamic_cast<GameObject*>(target);
            Component* component = object ? object->GetComponentByTypeName(type) : nullptr;
            if (!component) throw FieldError(at + "/component", "the target has no component " + type);
            target = component;
        }
        EventCall call;
        call.target = Ref<Object>(target);
        call.method = entry["method"].get<std::string>();
        // The method is looked up on the final target, after any narrowing to a component, because
        // the operations depend on its type. The entry found also fixes which kind of argument is
        // allowed.
        const MethodTable::Entry* method = FindMethod(*target, call.method);
        if (!method) {
            std::string owner = dynamic_cast<Component*>(target) ? static_cast<Component*>(target)->TypeName() : "GameObject";
            throw FieldError(at + "/method", owner + " has no operation '" + call.method + "'");
        }
        // A null argument counts as none, so it is accepted for a method without an argument and
        // refused for one that needs it.
        const bool hasArg = entry.contains("arg") && !entry["arg"].is_null();
        if (method->argumentKind == 0 && hasArg) throw FieldError(at + "/arg", "'" + call.method + "' takes no argument");
        if (method->argumentKind != 0 && !hasArg) throw FieldError(at + "/arg", "'" + call.method + "' needs an argument");
        if (hasArg) {
            const json& arg = entry["arg"];
            switch (method->argumentKind) {
                case 1: if (!arg.is_boolean()) Fail(at + "/arg", "true or false", arg); call.argument.value = arg.get<bool>(); break;
                case 2: {
                    if (!arg.is_number_integer()) Fail(at + "/arg", "an integer", arg);
                    // Taken as a double so that large unsigned values do not wrap; every 32-bit
                    // integer is exact in a double, so the limits compare correctly.
                    const double number = arg.get<double>();
                    if (number < INT32_MIN || number > INT32_MAX) throw FieldError(at + "/arg", "integer out of the 32-bit range");
                    call.argument.value = arg.get<int>();
                    break;
                }
                case 3: if (!arg.is_number()) Fail(at + "/arg", "a number", arg); call.argument.value = ToFloat(arg, at + "/arg"); break;
                case 4: if (!arg.is_string()) Fail(at + "/arg", "a string", arg); call.argument.value = arg.get<std::string>(); break;
                // Any other kind is a reference. Only the codec's lookup applies here, as anyArg
                // accepts every object type.
                default: {
                    RefBase argRef;
                    RefField anyArg{argRef, typeid(Object).name(), [](Object*) { return true; }, &RefFromGameObject<Object>};
                    argRef.Set(codec_.Read(arg, anyArg, at + "/arg"));
                    call.argument.value = argRef;
                }
            }
        }
        events.calls.push_back(std::move(call));
    }
}

// ---- names ----

json NamedRefCodec::Write(Object* target) {
    // Searches by object in a table keyed by name, so the cost grows with its size. If an object
    // has several names, the first one in the table's order is written.
    for (auto& [name, object] : objects_)
        if (object == target) return name;
    return nullptr;
}

Object* NamedRefCodec::Read(const json& value, const RefField& field, const std::string& path) {
    if (!value.is_string()) throw FieldError(path, "a reference is a name");
    auto it = objects_.find(value.get<std::string>());
    if (it == objects_.end()) throw FieldError(path, "no object is named '" + value.get<std::string>() + "'");
    // A name may stand for a scene object where the field wants one of its components. The object
    // itself is returned if the field accepts it, otherwise the field's own conversion picks the
    // component.
    if (auto* object = dynamic_cast<GameObject*>(it->second); object && !field.accepts(object))
        return field.fromGameObject(object);
    return it->second;
}

// ---- paths ----

json PathRefCodec::Write(Object* target) {
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<GameObject*>(target)) return object->transform()->GetPath();
    if (auto* component = dynamic_cast<Component*>(target)) {
        // A Transform is written as its object's bare path, so the two look the same in the
        // output. Other components add their type after a colon, in the form path:Type.
        if (component->IsTransform()) return component->transform()->GetPath();
        return component->transform()->GetPath() + ":" + component->TypeName();
    }
    // Whatever is neither a scene object nor a component is treated as an asset; the prefix keeps
    // its path distinct from a scene path.
    return "asset:" + AssetPathOf(*target);
}

Object* PathRefCodec::Read(const json&, const RefField&, const std::string& path) {
    // This codec is for output only, so reading any reference with it fails at that reference's
    // path.
    throw FieldError(path, "references by path cannot be read back");
}

}  // namespace engine
