#pragma once
// A hash of everything a component's field list holds, so that an interface graphic can tell, from
// the same list that loads and clones it, whether anything its mesh is made from has changed.
#include <cstdint>

#include "engine/scene/Fields.h"

namespace engine {

class FieldHash final : public FieldVisitor {
public:
    std::uint64_t value() const { return hash_; }
    void Add(const void* bytes, size_t size);

    void Bool(const char*, bool& value) override { Add(&value, sizeof value); }
    void Int(const char*, int& value) override { Add(&value, sizeof value); }
    void Float(const char*, float& value) override { Add(&value, sizeof value); }
    void Double(const char*, double& value) override { Add(&value, sizeof value); }
    void String(const char*, std::string& value) override;
    void Floats(const char*, float* values, int count) override { Add(values, sizeof(float) * static_cast<size_t>(count)); }
    void Rotation(const char*, Quaternion& value) override { Add(&value, sizeof value); }
    void ObjectRef(const char*, RefField field) override;
    void List(const char*, ListField& list) override;
    void Record(const char*, RecordField& record) override { record.Visit(*this); }
    void Events(const char*, EventList&) override {}  // listeners do not shape anything

private:
    std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a
};

}  // namespace engine
