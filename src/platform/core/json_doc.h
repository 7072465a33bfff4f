#pragma once
// A strict JSON reader that keeps the line and column of every value, so
// scene and content files can point at the exact place of a mistake.
// Columns count characters (UTF-8 code points), not bytes.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct JsonMember;

// The values of a list or the members of an object, in file order: one block
// of exactly as many as the file holds behind a single pointer (null when
// empty), so a document costs little more memory than its values. The reader
// fills a list in one go; emplace_back grows one made in code.
template <class T>
class JsonList {
public:
    JsonList() = default;
    JsonList(const JsonList& other) {
        reserve(other.size());
        for (const T& item : other) emplace_back(item);
    }
    JsonList(JsonList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    JsonList& operator=(JsonList other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~JsonList() { release(); }

    size_t size() const { return block_ ? block_->size : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return items(); }
    T* end() { return items() + size(); }
    const T* begin() const { return items(); }
    const T* end() const { return items() + size(); }
    T& operator[](size_t i) { return items()[i]; }
    const T& operator[](size_t i) const { return items()[i]; }
    T& front() { return items()[0]; }
    const T& front() const { return items()[0]; }
    T& back() { return items()[size() - 1]; }
    const T& back() const { return items()[size() - 1]; }

    void reserve(size_t capacity) {
        if (capacity <= (block_ ? block_->capacity : 0)) return;
        auto* grown = static_cast<Header*>(::operator new(sizeof(Header) + capacity * sizeof(T)));
        grown->size = size();
        grown->capacity = capacity;
        T* to = reinterpret_cast<T*>(grown + 1);
        for (size_t i = 0; i < size(); ++i) new (to + i) T(std::move(items()[i]));
        release();
        block_ = grown;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size() == (block_ ? block_->capacity : 0)) {
            T item(std::forward<Args>(args)...);  // made first: the arguments may live in the old block
            reserve(size() ? size() * 2 : 4);
            return place(std::move(item));
        }
        return place(std::forward<Args>(args)...);
    }
    void push_back(T&& item) { emplace_back(std::move(item)); }

private:
    struct alignas(std::max_align_t) Header {
        size_t size;
        size_t capacity;
    };
    T* items() const { return block_ ? reinterpret_cast<T*>(block_ + 1) : nullptr; }
    template <class... Args>
    T& place(Args&&... args) {
        T* slot = new (items() + block_->size) T(std::forward<Args>(args)...);
        ++block_->size;
        return *slot;
    }
    void release() {
        if (!block_) return;
        for (size_t i = 0; i < block_->size; ++i) items()[i].~T();
        ::operator delete(block_);
        block_ = nullptr;
    }

    Header* block_ = nullptr;
};

struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    int line = 0;    // 1-based line where the value starts
    int column = 0;  // 1-based column
    bool boolean = false;
    double number = 0;
    std::string string;
    JsonList<JsonValue> items;     // arrays
    JsonList<JsonMember> members;  // objects, in file order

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

// Most values (numbers, strings, lists, objects, each counted) one document
// may hold: each costs about 100 bytes, so this bounds a document near 100 MB
// however it is written. The largest shipped scene holds 21,000.
constexpr size_t kMaxJsonValues = 1000000;  // values

// Returns false and fills `error` on bad input (out is then reset to null).
// Duplicate keys in an object are an error; nesting deeper than 200 arrays or
// objects is an error; so is a number too large for a double (1e400), and so
// are more than kMaxJsonValues values. A leading UTF-8 byte order mark is skipped.
bool parse_json(std::string_view text, JsonValue& out, JsonError& error, JsonStats* stats = nullptr);

}  // namespace engine
