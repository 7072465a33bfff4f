#pragma once
// A strict JSON reader that keeps the line and column of every value, so
// scene and content files can point at the exact place of a mistake.
// Columns count characters (UTF-8 code points), not bytes.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct JsonMember;

struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    int line = 0;    // 1-based line where the value starts
    int column = 0;  // 1-based column
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;                            // arrays
    std::vector<JsonMember> members;  // objects, in file order

    // nullptr when absent or when this is not an object.
    const JsonValue* find(std::string_view key) const;
    // The index of the member `key` in members; members.size() when absent.
    size_t find_member(std::string_view key) const;

    bool is_object() const { return type == Type::object; }
    bool is_array() const { return type == Type::array; }
    bool is_string() const { return type == Type::string; }
    bool is_number() const { return type == Type::number; }
    bool is_bool() const { return type == Type::boolean; }
    bool is_null() const { return type == Type::null; }
    const char* type_name() const;
};

// One key of an object. A struct of its own (not std::pair) so the vector
// above may be declared while JsonValue is still incomplete.
struct JsonMember {
    std::string first;  // the key
    JsonValue second;
    JsonMember() = default;
    JsonMember(std::string key, JsonValue value) : first(std::move(key)), second(std::move(value)) {}
};

const char* json_type_name(JsonValue::Type type);

struct JsonError {
    int line = 0;
    int column = 0;
    std::string message;
};

// What a parse cost, for tests that hold the reader linear.
struct JsonStats {
    long key_checks = 0;  // key comparisons and lookups made finding duplicate keys
};

// Returns false and fills `error` on bad input (out is then reset to null).
// Duplicate keys in an object are an error; nesting deeper than 200 arrays or
// objects is an error; so is a number too large for a double (1e400). A
// leading UTF-8 byte order mark is skipped.
bool parse_json(std::string_view text, JsonValue& out, JsonError& error, JsonStats* stats = nullptr);

}  // namespace engine
