#pragma once
// The field visitors behind StringExtensions' object operations. They walk a type's own field list
// (its Fields(FieldVisitor&), the one list scene files, clones and dumps use), so there is no
// second description of a type's fields.
#include <nlohmann/json.hpp>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Fields.h"

namespace util::field_walkers {

// "name:value" texts of every listed field; lists as "[a, b]", records as "{name:value, ...}".
class TextWriter final : public engine::FieldVisitor {
public:
    std::vector<std::pair<std::string, std::string>> fields;

    void Bool(const char* name, bool& value) override;
    void Int(const char* name, int& value) override;
    void Float(const char* name, float& value) override;
    void Double(const char* name, double& value) override;
    void String(const char* name, std::string& value) override;
    void Floats(const char* name, float* values, int count) override;
    void Rotation(const char* name, engine::Quaternion& value) override;
    void ObjectRef(const char* name, engine::RefField field) override;
    void List(const char* name, engine::ListField& list) override;
    void Record(const char* name, engine::RecordField& record) override;
    void Events(const char* name, engine::EventList& events) override;

private:
    void Put(const char* name, std::string text) { fields.emplace_back(name, std::move(text)); }
};

// Booleans, ints, floats, doubles and non-empty strings as members of one JSON object; every other
// kind of field is left out.
class JsonClassWriter final : public engine::PlainFieldVisitor {
public:
    nlohmann::json result = nlohmann::json::object();

    void Bool(const char* name, bool& value) override { result[name] = value; }
    void Int(const char* name, int& value) override { result[name] = value; }
    void Float(const char* name, float& value) override;
    void Double(const char* name, double& value) override { result[name] = value; }
    void String(const char* name, std::string& value) override {
        if (!value.empty()) result[name] = value;
    }
};

// Sets booleans, ints (also from a number written as text), floats, doubles and strings from the
// members of the same names. A member of the wrong kind is reported as a warning naming it and
// leaves its field as it was; a missing member leaves its field alone.
class JsonClassReader final : public engine::PlainFieldVisitor {
public:
    explicit JsonClassReader(const nlohmann::json& object) : object_(object) {}

    void Bool(const char* name, bool& value) override;
    void Int(const char* name, int& value) override;
    void Float(const char* name, float& value) override;
    void Double(const char* name, double& value) override;
    void String(const char* name, std::string& value) override;

private:
    const nlohmann::json* Member(const char* name) const;
    static void Refuse(const char* name, const nlohmann::json& member, const char* wanted);
    const nlohmann::json& object_;
};

// A readable name of a C++ type (the demangled typeid name).
std::string TypeName(const std::type_info& type);

}  // namespace util::field_walkers
