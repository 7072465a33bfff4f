#pragma once
// Reads animation data out of nlohmann::json, keeping track of where it is so
// every complaint reads like "tracks[0].keys[1]: expected [time, value]".
// Complaints are thrown as JsonReadError; the public loaders catch them, so
// a caller never sees a half-built object.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
public:
    JsonReader(const nlohmann::json& node, std::string where) : node_(node), where_(std::move(where)) {}

    // Throws JsonReadError with nlohmann's line and column on bad syntax.
    static nlohmann::json parse(std::string_view text);
    // Numbers for messages: "0.1", not "0.10000000149011612".
    static std::string short_number(double v);

    const nlohmann::json& json() const { return node_; }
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
    float number() const;
    int whole_number() const;
    bool boolean() const;

private:
    const nlohmann::json& node_;
    std::string where_;
};

}  // namespace engine
