#pragma once
// What a play is filed under, so that a caller can later stop all plays of it: a text, a number or a
// scene object (by identity, so a new object never inherits a destroyed one's plays). The default key
// stands for the audio manager itself; music and every effect played without a key share it.
#include <compare>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/scene/Object.h"

namespace shell {

class AudioKey {
public:
    AudioKey() = default;  // the default key
    AudioKey(std::string text) : value_(std::move(text)) {}
    AudioKey(const char* text) : value_(std::string(text ? text : "")) {}
    AudioKey(int number) : value_(static_cast<long long>(number)) {}
    AudioKey(long long number) : value_(number) {}
    // A null object is no key at all: its plays go under the default key.
    AudioKey(const engine::Object* object) {
        if (object) value_ = ObjectId{object->slot(), object->generation()};
    }

    static AudioKey Default() { return {}; }
    bool IsDefault() const { return std::holds_alternative<DefaultKey>(value_); }

    friend bool operator==(const AudioKey& a, const AudioKey& b) { return a.value_ == b.value_; }
    friend bool operator<(const AudioKey& a, const AudioKey& b) { return a.value_ < b.value_; }

private:
    struct DefaultKey {
        friend bool operator==(DefaultKey, DefaultKey) { return true; }
        friend bool operator<(DefaultKey, DefaultKey) { return false; }
    };
    struct ObjectId {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        friend bool operator==(const ObjectId&, const ObjectId&) = default;
        friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
    };
    std::variant<DefaultKey, std::string, long long, ObjectId> value_;
};

}  // namespace shell
