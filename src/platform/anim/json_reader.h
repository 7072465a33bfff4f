#pragma once
// Reads animation data out of a parsed JSON document, keeping track of where
// it is so every complaint reads like "3:18: tracks[0].keys[1]: expected
// [time, value]" (line, column, then the path of keys). Complaints are thrown
// as JsonReadError; the public loaders catch them, so a caller never sees a
// half-built object.
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/json_doc.h"

namespace engine {

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
public:
    // `file` names the document in messages; it must outlive the reader.
    JsonReader(const JsonValue& node, std::string where, const std::string* file = nullptr)
        : node_(node), where_(std::move(where)), file_(file) {}

    // Parses `text` and hands the whole document to `read`; any complaint
    // becomes "file:line:column: where: what" in `error` (the file part only
    // when `file` is given) and the result is empty.
    template <class T, class Read>
    static std::optional<T> load(std::string_view text, const std::string& file, std::string* error, Read read) {
        JsonValue doc;
        JsonError syntax;
        if (!parse_json(text, doc, syntax)) {
            if (error) *error = location(file, syntax.line, syntax.column) + syntax.message;
            return std::nullopt;
        }
        try {
            return read(JsonReader(doc, "", &file));
        } catch (const JsonReadError& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }
    // Numbers for messages: "0.1", not "0.10000000149011612".
    static std::string short_number(double v);

    const JsonValue& json() const { return node_; }
    const std::string& where() const { return where_; }

    [[noreturn]] void fail(std::string_view what) const;

    // Object access. `at` fails when the key is missing.
    void expect_object() const;
    bool has(std::string_view key) const;
    JsonReader at(std::string_view key) const;
    // Fails on any key not in the list, which catches typos like "lenght".
    void allow_only(std::initializer_list<std::string_view> keys) const;

    // Array access.
    size_t array_size() const;  // fails unless an array
    JsonReader at(size_t index) const;

    std::string text() const;
    float number() const;  // fails outside the range of a float
    int whole_number() const;
    bool boolean() const;

private:
    static std::string location(const std::string& file, int line, int column);

    JsonReader child(const JsonValue& node, std::string where) const { return JsonReader(node, std::move(where), file_); }

    const JsonValue& node_;
    std::string where_;
    const std::string* file_;
};

}  // namespace engine
