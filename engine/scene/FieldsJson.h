#pragma once
// Scene-set fields to and from JSON: the one format that scene files, templates, clones and the
// snapshot's object dump share. How references are written and read is up to a RefCodec.
#include <nlohmann/json.hpp>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/scene/Fields.h"

namespace engine {

// A bad value in a field document; `path` is the JSON path of the value ("/_pools/0/Amount").
class FieldError : public std::runtime_error {
public:
    FieldError(const std::string& path, const std::string& message)
        : std::runtime_error(path + ": " + message), path_(path), message_(message) {}
    const std::string& path() const { return path_; }
    const std::string& message() const { return message_; }

private:
    std::string path_;
    std::string message_;
};

class RefCodec {
public:
    virtual ~RefCodec() = default;
    virtual nlohmann::json Write(Object* target) = 0;
    // Throws FieldError when the value names nothing suitable.
    virtual Object* Read(const nlohmann::json& value, const RefField& field, const std::string& path) = 0;
};

// Writes references as their scene path ("Root/Child", "Root/Child:TypeName" for components,
// "asset:Path" for assets); for dumps and messages. Reading is not supported.
class PathRefCodec : public RefCodec {
public:
    nlohmann::json Write(Object* target) override;
    Object* Read(const nlohmann::json& value, const RefField& field, const std::string& path) override;
};

// References by name from a given table; for tests and tools that set fields the way a scene file does:
//   ApplyFields(*pool, {{"_poolParent", "parent"}}, {{"parent", parentObject}});
// A name given a scene object fills a component field with that object's component of the field's type.
class NamedRefCodec : public RefCodec {
public:
    explicit NamedRefCodec(std::map<std::string, Object*> objects) : objects_(std::move(objects)) {}
    nlohmann::json Write(Object* target) override;
    Object* Read(const nlohmann::json& value, const RefField& field, const std::string& path) override;

private:
    std::map<std::string, Object*> objects_;
};

template <class T>
void ApplyFields(T& owner, const nlohmann::json& fields, std::map<std::string, Object*> objects = {}) {
    NamedRefCodec codec(std::move(objects));
    ReadFields(owner, fields, codec);
}

// "an integer", "a string", ...: how error messages name the kind of a JSON value.
const char* JsonKindName(const nlohmann::json& value);

// The resource path an asset was loaded from; set by the asset loader, read by dumps.
std::string& AssetPathOf(Object& asset);

template <class T>
nlohmann::json WriteFields(T& owner, RefCodec& codec);
template <class T>
void ReadFields(T& owner, const nlohmann::json& document, RefCodec& codec, const std::string& basePath = "");

class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(RefCodec& codec) : codec_(codec), current_(&root_) { root_ = nlohmann::json::object(); }
    nlohmann::json& result() { return root_; }

    void Bool(const char* name, bool& value) override { Put(name, value); }
    void Int(const char* name, int& value) override { Put(name, value); }
    void Float(const char* name, float& value) override { Put(name, value); }
    void Double(const char* name, double& value) override { Put(name, value); }
    void String(const char* name, std::string& value) override { Put(name, value); }
    void Floats(const char* name, float* values, int count) override;
    void Rotation(const char* name, Quaternion& value) override;
    void ObjectRef(const char* name, RefField field) override;
    void List(const char* name, ListField& list) override;
    void Record(const char* name, RecordField& record) override;
    void Events(const char* name, EventList& events) override;

private:
    void Put(const char* name, nlohmann::json value);
    RefCodec& codec_;
    nlohmann::json root_;
    nlohmann::json* current_;
};

class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(const nlohmann::json& document, RefCodec& codec, std::string basePath);
    // Throws FieldError for a key the type does not have.
    void CheckNoUnknownFields();

    void Bool(const char* name, bool& value) override;
    void Int(const char* name, int& value) override;
    void Float(const char* name, float& value) override;
    void Double(const char* name, double& value) override;
    void String(const char* name, std::string& value) override;
    void Floats(const char* name, float* values, int count) override;
    void Rotation(const char* name, Quaternion& value) override;
    void ObjectRef(const char* name, RefField field) override;
    void List(const char* name, ListField& list) override;
    void Record(const char* name, RecordField& record) override;
    void Events(const char* name, EventList& events) override;

private:
    struct Level {
        const nlohmann::json* node;
        std::string path;
        std::vector<std::string> seen;
        bool isArray = false;
        size_t index = 0;  // for arrays: the element being visited
    };
    // The value for `name` at the current level, or null when the document leaves it out.
    const nlohmann::json* Find(const char* name, std::string& path);
    // Throws FieldError when the field being read has a range and `value` is outside it.
    void CheckRange(const std::string& path, const nlohmann::json& number) const;
    void CheckLevel(const Level& level) const;

    RefCodec& codec_;
    std::vector<Level> stack_;
};

template <class T>
nlohmann::json WriteFields(T& owner, RefCodec& codec) {
    JsonFieldWriter writer(codec);
    owner.Fields(writer);
    return writer.result();
}

template <class T>
void ReadFields(T& owner, const nlohmann::json& document, RefCodec& codec, const std::string& basePath) {
    if (!document.is_object()) throw FieldError(basePath.empty() ? "/" : basePath, "expected an object of fields");
    JsonFieldReader reader(document, codec, basePath);
    owner.Fields(reader);
    reader.CheckNoUnknownFields();
}

}  // namespace engine
