#pragma once
// Scene-set fields. A type lists its fields once:
//
//   void Fields(FieldVisitor& v) override {
//       Base::Fields(v);
//       v("_amount", _amount);
//       v("_poolParent", _poolParent);
//   }
//
// and that one list serves scene loading, cloning, the snapshot's object dump and debugging tools.
// Supported field types: bool, int, enums (as int), float, double, std::string, Vector2, Vector3, Vector4,
// Quaternion, Color, Ref<T> (scene objects, components and assets), std::vector of any of these, plain
// records with a `void Fields(FieldVisitor&)` member, and the custom field kinds below.
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;

// Where a library or the engine would misbehave beyond it, a field names the range its numbers must
// lie in; a file giving a number outside is refused at load, naming the file and the field:
//   v("radius", radius, kAgentSizeRange);
// Every element of a vector field, and every number of a list or record field, is held to the range.
struct FieldRange {
    double min;
    double max;
    const char* what;  // why the range is what it is, for the message
};
class EventList;

// How a Ref field of a given target type is filled from an object the file names.
struct RefField {
    RefBase& ref;
    const char* typeName;                     // for messages
    bool (*accepts)(Object* candidate);       // is it of the target type?
    Object* (*fromGameObject)(GameObject*);   // a scene object named for a component field: its component
};

struct ListField {
    virtual ~ListField() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    virtual void VisitElement(FieldVisitor& visitor, size_t index) = 0;
};

struct RecordField {
    virtual ~RecordField() = default;
    virtual void Visit(FieldVisitor& visitor) = 0;
};

// A field type that is not one of the built-in kinds describes itself through this interface and is
// stored as a nested record (curves, event lists).
template <class T>
struct HasFieldsMember {
    template <class U>
    static auto test(int) -> decltype(std::declval<U&>().Fields(std::declval<FieldVisitor&>()), std::true_type{});
    template <class>
    static std::false_type test(...);
    static constexpr bool value = decltype(test<T>(0))::value;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

Object* RefFromGameObjectToGameObject(GameObject* object);
template <class T>
Object* RefFromGameObject(GameObject* object);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Bool(const char* name, bool& value) = 0;
    virtual void Int(const char* name, int& value) = 0;
    virtual void Float(const char* name, float& value) = 0;
    virtual void Double(const char* name, double& value) = 0;
    virtual void String(const char* name, std::string& value) = 0;
    // Vectors and colours: `count` floats in a row.
    virtual void Floats(const char* name, float* values, int count) = 0;
    virtual void Rotation(const char* name, Quaternion& value) = 0;
    virtual void ObjectRef(const char* name, RefField field) = 0;
    virtual void List(const char* name, ListField& list) = 0;
    virtual void Record(const char* name, RecordField& record) = 0;
    virtual void Events(const char* name, EventList& events) = 0;

    // Elements of a list are visited with an empty name.
    template <class T>
    void operator()(const char* name, T& value);
    // The same, for a field whose numbers must lie in `range` (checked by the visitors that read files).
    template <class T>
    void operator()(const char* name, T& value, const FieldRange& range);

protected:
    // The range of the field being visited, or null when it has none.
    const FieldRange* range() const { return range_; }

private:
    const FieldRange* range_ = nullptr;
};

// A visitor that only deals with plain values (bool, int, float, double, string) passes over the rest.
class PlainFieldVisitor : public FieldVisitor {
public:
    void Floats(const char*, float*, int) override {}
    void Rotation(const char*, Quaternion&) override {}
    void ObjectRef(const char*, RefField) override {}
    void List(const char*, ListField&) override {}
    void Record(const char*, RecordField&) override {}
    void Events(const char*, EventList&) override {}
};

template <class T>
struct VectorListField final : ListField {
    explicit VectorListField(std::vector<T>& v) : values(v) {}
    std::vector<T>& values;
    size_t Size() const override { return values.size(); }
    void Resize(size_t size) override { values.resize(size); }
    void VisitElement(FieldVisitor& visitor, size_t index) override { visitor("", values[index]); }
};

template <class T>
struct MemberRecordField final : RecordField {
    explicit MemberRecordField(T& v) : value(v) {}
    T& value;
    void Visit(FieldVisitor& visitor) override { value.Fields(visitor); }
};

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int raw = static_cast<int>(value);
        Int(name, raw);
        value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, int>) {
        Int(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        Float(name, value);
    } else if constexpr (std::is_same_v<T, double>) {
        Double(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        Floats(name, &value.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        Floats(name, &value.x, 3);
    } else if constexpr (std::is_same_v<T, Color>) {
        Floats(name, &value.r, 4);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        Rotation(name, value);
    } else if constexpr (std::is_same_v<T, EventList>) {
        Events(name, value);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        RefField field{value, typeid(Target).name(),
                       [](Object* candidate) { return dynamic_cast<Target*>(candidate) != nullptr; },
                       &RefFromGameObject<Target>};
        ObjectRef(name, field);
    } else if constexpr (IsVector<T>::value) {
        VectorListField<typename T::value_type> list(value);
        List(name, list);
    } else if constexpr (HasFieldsMember<T>::value) {
        MemberRecordField<T> record(value);
        Record(name, record);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a scene-set field");
    }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value, const FieldRange& range) {
    struct Restore {
        const FieldRange*& slot;
        const FieldRange* saved;
        ~Restore() { slot = saved; }
    } restore{range_, range_};
    range_ = &range;
    (*this)(name, value);
}

}  // namespace engine
