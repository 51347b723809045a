/*
 * Parses JSON text into a document while tracking where in it the parser stands. The library's
 * parser reports each value, key and bracket to PathTrackingSax, which passes it on to the
 * library's DOM builder and updates a stack of open containers. When parsing stops, that stack is
 * turned into the JSON path of the AssetError that ParseJsonText throws.
 */
#include "engine/assets/JsonText.h"

#include <vector>

#include "engine/assets/Resources.h"

namespace engine {

using nlohmann::json;

namespace {

// Builds the document as the library's own parser does and keeps the path of the value being read,
// so that an error can say where it is.
class PathTrackingSax {
public:
    explicit PathTrackingSax(json& root) : dom_(root, true) {}

    bool null() { return Value([&] { return dom_.null(); }); }
    bool boolean(bool v) { return Value([&] { return dom_.boolean(v); }); }
    bool number_integer(json::number_integer_t v) { return Value([&] { return dom_.number_integer(v); }); }
    bool number_unsigned(json::number_unsigned_t v) { return Value([&] { return dom_.number_unsigned(v); }); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return Value([&] { return dom_.number_float(v, s); }); }
    bool string(json::string_t& v) { return Value([&] { return dom_.string(v); }); }
    bool binary(json::binary_t& v) { return Value([&] { return dom_.binary(v); }); }
    bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
    bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
    bool key(json::string_t& k) {
        // Kept until the next key, so an error inside this member's value, or just after it, is
        // reported under this name.
        levels_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return Close() && dom_.end_object(); }
    bool end_array() { return Close() && dom_.end_array(); }
    // Only stores the message and stops the parse; ParseJsonText throws later, when it can add the
    // label and path.
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        error_ = e.what();
        return false;
    }

    // The JSON path of the value being read when parsing stopped.
    std::string Path() const {
        // For {"a": [1, 2, x]} the object level holds key "a" and the array level has counted two
        // elements, giving "/a/2". With no open container the path is "/".
        std::string path;
        for (const Level& level : levels_) path += "/" + (level.isArray ? std::to_string(level.index) : level.key);
        return path.empty() ? "/" : path;
    }
    const std::string& error() const { return error_; }

private:
    struct Level {
        bool isArray = false;
        size_t index = 0;
        std::string key;
    };

    template <class F>
    bool Value(F&& store) {
        // Stores before advancing, so if the DOM builder throws, the index still points at the
        // value that failed.
        const bool ok = store();
        Advance();
        return ok;
    }
    bool Open(bool isArray) {
        // Checked before the DOM builder sees the bracket: with 64 containers open, the 65th is
        // refused. Returning false ends the parse without a call to parse_error, so the message is
        // set here.
        if (static_cast<int>(levels_.size()) >= kMaxJsonDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        levels_.push_back({isArray, 0, {}});
        return true;
    }
    bool Close() {
        // Pops first, because the finished container is itself one element of the array around it.
        levels_.pop_back();
        Advance();
        return true;
    }
    // One element of the enclosing array is complete.
    void Advance() {
        if (!levels_.empty() && levels_.back().isArray) ++levels_.back().index;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Level> levels_;
    std::string error_;
};

// "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
std::string WithoutLibraryTag(const std::string& message) {
    if (message.rfind("[json.exception.", 0) != 0) return message;
    const size_t end = message.find("] ");
    return end == std::string::npos ? message : message.substr(end + 2);
}

}  // namespace

json ParseJsonText(const std::string& text, const std::string& label) {
    json document;
    PathTrackingSax sax(document);
    bool ok = false;
    try {
        // A false return means the handler stopped the parse with its message in error_;
        // exceptions come from the DOM builder and are caught below. Both end in the same form of
        // AssetError.
        ok = json::sax_parse(text, &sax);
    } catch (const json::exception& e) {
        throw AssetError(label + ": " + sax.Path() + ": not valid JSON: " + WithoutLibraryTag(e.what()));
    }
    if (!ok) throw AssetError(label + ": " + sax.Path() + ": not valid JSON: " + WithoutLibraryTag(sax.error()));
    return document;
}

}  // namespace engine
