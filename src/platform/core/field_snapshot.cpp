/*
 * Copies a component's fields to a byte buffer and back through the same describe walk. No names
 * or types are stored, so replay needs the class that was recorded and must visit the fields in
 * the same order. at_ moves past each value, which lets snapshots lie one after another.
 */
#include "platform/core/field_snapshot.h"

#include "platform/core/component.h"

namespace engine {

bool FieldSnapshot::record(Component& c, std::vector<unsigned char>& bytes) {
    FieldSnapshot s(&bytes, nullptr, 0);
    s.self = &c;
    c.describe(s);
    return s.ok_;
}

size_t FieldSnapshot::replay(Component& c, const std::vector<unsigned char>& bytes, size_t at) {
    FieldSnapshot s(nullptr, &bytes, at);
    s.self = &c;
    c.describe(s);
    return s.at_;
}

void FieldSnapshot::bytes(void* p, size_t n) {
    if (out_) {
        const auto* b = static_cast<const unsigned char*>(p);
        out_->insert(out_->end(), b, b + n);
    } else {
        std::memcpy(p, in_->data() + at_, n);
    }
    at_ += n;
}

// In replay plain() overwrites n, so the caller gets the recorded length, not the one it passed.
size_t FieldSnapshot::count(size_t n) {
    plain(n);
    return n;
}

void FieldSnapshot::field(const char*, std::string& v) {
    const size_t n = count(v.size());
    if (in_) v.assign(reinterpret_cast<const char*>(in_->data() + at_), n);
    else bytes(v.data(), n);
    // bytes() already moved at_ when recording; assign does not.
    if (in_) at_ += n;
}

void FieldSnapshot::field(const char* name, std::vector<std::string>& v) {
    const size_t n = count(v.size());
    if (in_) v.resize(n);
    for (std::string& s : v) field(name, s);
}

void FieldSnapshot::ref_field(const char*, RefSlot& slot) {
    // A set reference only clears ok_; nothing is stored, and replay leaves the slot alone.
    if (out_ && slot.target_object()) ok_ = false;
}

void FieldSnapshot::ref_list(const char*, size_t n, const std::function<void(size_t)>& resize,
                             const std::function<RefSlot&(size_t)>& at) {
    n = count(n);
    if (in_) resize(n);
    else
        for (size_t i = 0; i < n; ++i) ref_field(nullptr, at(i));
}

void FieldSnapshot::record_list(const char* name, RecordList& records) {
    const size_t n = count(records.size());
    if (in_) records.resize(n);
    // Each record describes itself to this same visitor, so its fields follow the count in the one
    // buffer.
    for (size_t i = 0; i < n; ++i) records.describe_at(i, *this);
    (void)name;
}

}  // namespace engine
