#pragma once
// A hash of everything a component's field list holds, so that an interface graphic can tell, from
// the same list that loads and clones it, whether anything its mesh is made from has changed.
#include <cstdint>
#include <cstring>

#include "engine/scene/Fields.h"

namespace engine {

class FieldHash final : public FieldVisitor {
public:
    std::uint64_t value() const { return hash_; }
    // One value of up to 64 bits in one step.
    void Mix(std::uint64_t word) { hash_ = (hash_ ^ word) * 1099511628211ull; }
    void MixFloat(float value);
    void Add(const void* bytes, size_t size);

    void Bool(const char*, bool& value) override { Mix(value ? 1ull : 0ull); }
    void Int(const char*, int& value) override { Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Float(const char*, float& value) override { MixFloat(value); }
    void Double(const char*, double& value) override { Add(&value, sizeof value); }
    void String(const char*, std::string& value) override;
    void Floats(const char*, float* values, int count) override {
        for (int i = 0; i < count; ++i) MixFloat(values[i]);
    }
    void Rotation(const char*, Quaternion& value) override { Floats(nullptr, &value.x, 4); }
    void ObjectRef(const char*, RefField field) override;
    void List(const char*, ListField& list) override;
    void Record(const char*, RecordField& record) override { record.Visit(*this); }
    void Events(const char*, EventList&) override {}  // listeners do not shape anything

private:
    std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a
};

}  // namespace engine
