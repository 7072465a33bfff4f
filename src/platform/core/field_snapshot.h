#pragma once
// A component's described fields as plain bytes: recorded once from a
// component the scene loader filled, then written into fresh ones of the same
// class without reading any JSON again. References are not kept: a snapshot
// of a component that holds one is refused (a prefab's references are
// resolved where each copy lands).
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"

namespace engine {

class FieldSnapshot final : public Fields {
public:
    // Appends `c`'s fields to `bytes`. False when a field cannot be kept.
    static bool record(Component& c, std::vector<unsigned char>& bytes);
    // Writes the fields recorded at `at` into `c`; returns where they end.
    static size_t replay(Component& c, const std::vector<unsigned char>& bytes, size_t at);

    void field(const char*, bool& v) override { plain(v); }
    void field(const char*, int& v) override { plain(v); }
    void field(const char*, float& v) override { plain(v); }
    void field(const char* name, std::string& v) override;
    void field(const char*, Vec2& v) override { plain(v); }
    void field(const char*, Vec3& v) override { plain(v); }
    void field(const char*, Quat& v) override { plain(v); }
    void field(const char*, Color& v) override { plain(v); }
    void field(const char*, std::vector<int>& v) override { list(v); }
    void field(const char*, std::vector<float>& v) override { list(v); }
    void field(const char* name, std::vector<std::string>& v) override;
    void field(const char*, std::vector<Vec3>& v) override { list(v); }
    void field(const char*, std::vector<Color>& v) override { list(v); }
    void ref_field(const char* name, RefSlot& slot) override;
    void ref_list(const char* name, size_t count, const std::function<void(size_t)>& resize,
                  const std::function<RefSlot&(size_t)>& at) override;
    void record_list(const char* name, RecordList& records) override;
    using Fields::field;

private:
    FieldSnapshot(std::vector<unsigned char>* out, const std::vector<unsigned char>* in, size_t at)
        : out_(out), in_(in), at_(at) {}
    void bytes(void* p, size_t n);
    template <class T>
    void plain(T& v) {
        bytes(&v, sizeof v);
    }
    size_t count(size_t n);  // records n, or reads the one recorded
    template <class T>
    void list(std::vector<T>& v) {
        const size_t n = count(v.size());
        if (in_) v.resize(n);
        if (n) bytes(v.data(), n * sizeof(T));
    }

    std::vector<unsigned char>* out_;      // recording
    const std::vector<unsigned char>* in_;  // replaying
    size_t at_;
    bool ok_ = true;
};

}  // namespace engine
