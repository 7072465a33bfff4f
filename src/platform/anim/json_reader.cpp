#include "platform/anim/json_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine {

nlohmann::json JsonReader::parse(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the "[json.exception.parse_error.101] " prefix.
        std::string message = e.what();
        if (const size_t end = message.find("] "); message.starts_with("[json.") && end != std::string::npos) {
            message.erase(0, end + 2);
        }
        throw JsonReadError(message);
    }
}

std::string JsonReader::short_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void JsonReader::fail(std::string_view what) const {
    throw JsonReadError(where_.empty() ? std::string(what) : where_ + ": " + std::string(what));
}

void JsonReader::expect_object() const {
    if (!node_.is_object()) fail("expected an object");
}

bool JsonReader::has(std::string_view key) const {
    return node_.is_object() && node_.contains(key);
}

JsonReader JsonReader::at(std::string_view key) const {
    expect_object();
    auto it = node_.find(key);
    if (it == node_.end()) fail("missing \"" + std::string(key) + "\"");
    return JsonReader(*it, where_.empty() ? std::string(key) : where_ + "." + std::string(key));
}

void JsonReader::allow_only(std::initializer_list<std::string_view> keys) const {
    expect_object();
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) fail("unknown key \"" + it.key() + "\"");
    }
}

size_t JsonReader::array_size() const {
    if (!node_.is_array()) fail("expected an array");
    return node_.size();
}

JsonReader JsonReader::at(size_t index) const {
    if (index >= array_size()) fail("missing element " + std::to_string(index));
    return JsonReader(node_[index], where_ + "[" + std::to_string(index) + "]");
}

std::string JsonReader::text() const {
    if (!node_.is_string()) fail("expected a string");
    return node_.get<std::string>();
}

float JsonReader::number() const {
    if (!node_.is_number()) fail("expected a number");
    const double v = node_.get<double>();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) fail("number out of range");
    return static_cast<float>(v);
}

int JsonReader::whole_number() const {
    if (!node_.is_number_integer()) fail("expected a whole number");
    const int64_t v = node_.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail("number out of range");
    return static_cast<int>(v);
}

bool JsonReader::boolean() const {
    if (!node_.is_boolean()) fail("expected true or false");
    return node_.get<bool>();
}

}  // namespace engine
