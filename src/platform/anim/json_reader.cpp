/*
 * Checked access to a parsed JSON tree, where a wrong type, missing key or bad range throws a
 * JsonReadError. Each step down makes a new reader with a longer path, and fail() puts that path
 * and the node's line and column into the message. Readers refer to the nodes without owning them,
 * so the document must outlive them.
 */
#include "platform/anim/json_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

std::string JsonReader::location(const std::string& file, int line, int column) {
    std::string s = file.empty() ? "" : file + ":";
    return s + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// Default stream formatting keeps six significant digits.
std::string JsonReader::short_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void JsonReader::fail(std::string_view what) const {
    std::string message = location(file_ ? *file_ : std::string(), node_.line, node_.column);
    // The path is empty at the root, so the message then goes straight from the position to the
    // complaint.
    if (!where_.empty()) message += where_ + ": ";
    throw JsonReadError(message + std::string(what));
}

void JsonReader::expect_object() const {
    if (!node_.is_object()) fail("expected an object");
}

bool JsonReader::has(std::string_view key) const { return node_.find(key) != nullptr; }

JsonReader JsonReader::at(std::string_view key) const {
    expect_object();
    const JsonValue* v = node_.find(key);
    if (!v) fail("missing \"" + std::string(key) + "\"");
    return child(*v, where_.empty() ? std::string(key) : where_ + "." + std::string(key));
}

void JsonReader::allow_only(std::initializer_list<std::string_view> keys) const {
    expect_object();
    for (const JsonMember& m : node_.members) {
        if (std::find(keys.begin(), keys.end(), m.first) == keys.end()) {
            // The position is that of the unknown key's value, but the path stays that of the
            // enclosing object.
            child(m.second, where_).fail("unknown key \"" + m.first + "\"");
        }
    }
}

size_t JsonReader::array_size() const {
    if (!node_.is_array()) fail("expected an array");
    return node_.items.size();
}

JsonReader JsonReader::at(size_t index) const {
    // array_size() also checks the type, so a non-array fails before the index is looked at.
    if (index >= array_size()) fail("missing element " + std::to_string(index));
    return child(node_.items[index], where_ + "[" + std::to_string(index) + "]");
}

std::string JsonReader::text() const {
    if (!node_.is_string()) fail("expected a string");
    return node_.string;
}

float JsonReader::number() const {
    if (!node_.is_number()) fail("expected a number");
    const double v = node_.number;
    // Tested as a double, before narrowing: 1e39 is finite here but too large for a float.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) fail("number out of range");
    return static_cast<float>(v);
}

int JsonReader::whole_number() const {
    // 3.0 is accepted, 3.5 is not. Infinity equals its own floor and is caught by the range check
    // below.
    if (!node_.is_number() || std::floor(node_.number) != node_.number) fail("expected a whole number");
    const double v = node_.number;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail("number out of range");
    return static_cast<int>(v);
}

bool JsonReader::boolean() const {
    if (!node_.is_bool()) fail("expected true or false");
    return node_.boolean;
}

}  // namespace engine
