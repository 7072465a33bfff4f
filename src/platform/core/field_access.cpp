/*
 * Reads or writes one field of a component as text by having the component describe itself to a
 * OneField visitor. Each field overload asks hit() whether the name matches; on a match it puts
 * the value into text, parses the given text into the field, or leaves a reason in why_. The
 * functions at the end set self, call describe and turn what the visitor gathered into their
 * result.
 */
#include "platform/core/field_access.h"

#include <cstdio>
#include <sstream>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// %g keeps six significant digits, so 1234567 becomes "1.23457e+06" and a value read and written
// back can differ slightly.
std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

template <class T>
std::string join(const std::vector<T>& v, std::string (*fmt)(const T&)) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + fmt(v[i]);
    return s;
}

bool parse_floats(const std::string& text, float* out, size_t n) {
    std::istringstream in(text);
    for (size_t i = 0; i < n; ++i)
        if (!(in >> out[i])) return false;
    // Anything left after the n-th number is a failure, so "1 2 3 4" does not pass as three.
    std::string rest;
    return !(in >> rest);
}

// Visits one named field, reading it into text or writing it from text.
class OneField final : public FieldsIgnoring {
public:
    // The pointer is also the mode: null reads, anything else writes. Name and text are not
    // copied, so both must outlive the visitor.
    OneField(std::string_view name, const std::string* write) : name_(name), write_(write) {}

    void field(const char* n, bool& v) override {
        if (!hit(n)) return;
        if (!write_) return out(v ? "true" : "false");
        if (*write_ == "true" || *write_ == "1") v = true;
        else if (*write_ == "false" || *write_ == "0") v = false;
        else bad("true or false");
    }
    // Enum fields arrive here too, as Fields::field passes them on as an int, so they read and
    // write as numbers.
    void field(const char* n, int& v) override {
        if (!hit(n)) return;
        if (!write_) return out(std::to_string(v));
        try {
            size_t used = 0;
            // stoi stops at the first character that does not fit: "12abc" gives 12 with used at 2
            // of 5, which is refused. Text without digits and numbers out of range throw instead.
            const int parsed = std::stoi(*write_, &used);
            if (used != write_->size()) return bad("a whole number");
            v = parsed;
        } catch (...) {
            bad("a whole number");
        }
    }
    void field(const char* n, float& v) override {
        if (!hit(n)) return;
        if (!write_) return out(num(v));
        float f;
        if (parse_floats(*write_, &f, 1)) v = f;
        else bad("a number");
    }
    void field(const char* n, std::string& v) override {
        if (!hit(n)) return;
        if (!write_) return out(v);
        v = *write_;
    }
    void field(const char* n, Vec2& v) override { vec(n, &v.x, 2); }
    void field(const char* n, Vec3& v) override { vec(n, &v.x, 3); }
    void field(const char* n, Quat& v) override {
        if (!hit(n)) return;
        Vec3 e = to_euler_degrees(v);
        if (!write_) return out(num(e.x) + " " + num(e.y) + " " + num(e.z));
        if (parse_floats(*write_, &e.x, 3)) v = euler_degrees(e);
        else bad("three angles in degrees");
    }
    void field(const char* n, Color& v) override {
        if (!hit(n)) return;
        if (!write_) return out(num(v.r) + " " + num(v.g) + " " + num(v.b) + " " + num(v.a));
        if (!parse_floats(*write_, &v.r, 4) && !parse_floats(*write_, &v.r, 3)) bad("r g b [a]");
    }
    void field(const char* n, std::vector<int>& v) override {
        if (hit(n) && !write_) out(join<int>(v, [](const int& i) { return std::to_string(i); }));
        else if (hit(n)) bad_list();
    }
    void field(const char* n, std::vector<float>& v) override {
        if (hit(n) && !write_) out(join<float>(v, [](const float& f) { return num(f); }));
        else if (hit(n)) bad_list();
    }
    void field(const char* n, std::vector<std::string>& v) override {
        if (hit(n) && !write_) out(join<std::string>(v, [](const std::string& s) { return s; }));
        else if (hit(n)) bad_list();
    }
    void ref_field(const char* n, RefSlot& slot) override {
        if (!hit(n)) return;
        GameObject* o = slot.target_object();
        // Set before the mode is looked at, since read_field_object takes it from a read.
        object = o;
        if (!write_) return out(o ? o->path() : "null");
        if (*write_ == "null") return slot.clear();
        GameObject* target = self->world().find_any(*write_);
        if (!target) return bad("the path of an object");
        std::string why;
        if (!slot.assign(target, "", why)) why_ = why;
    }
    using FieldsIgnoring::field;

    bool found = false;
    std::string text;
    std::string why_;
    GameObject* object = nullptr;
    std::vector<std::string> names;
    bool collect_names = false;  // field_names only: a write or read every frame makes no list

private:
    // The first field of the name wins; later ones are passed over. Names are collected ahead of
    // that test, so a match does not cut the list short. Kinds left to FieldsIgnoring, such as
    // reference lists, do not get here.
    bool hit(const char* n) {
        if (collect_names) names.push_back(n);
        if (found || name_ != n) return false;
        found = true;
        return true;
    }
    void out(std::string s) { text = std::move(s); }
    void bad(const char* expected) { why_ = "expected " + std::string(expected) + ", got '" + *write_ + "'"; }
    void bad_list() { why_ = "list fields cannot be set from a scenario"; }
    void vec(const char* n, float* p, size_t count) {
        if (!hit(n)) return;
        if (!write_) {
            std::string s;
            for (size_t i = 0; i < count; ++i) s += (i ? " " : "") + num(p[i]);
            return out(s);
        }
        // Parsed aside first, so "1 x 3" leaves the whole vector as it was.
        float tmp[3];
        if (parse_floats(*write_, tmp, count))
            for (size_t i = 0; i < count; ++i) p[i] = tmp[i];
        else bad(count == 2 ? "x y" : "x y z");
    }

    std::string_view name_;
    const std::string* write_;
};

}  // namespace

std::optional<std::string> read_field_text(Component& c, std::string_view field) {
    OneField v(field, nullptr);
    // self must be set before describe: Ref fields bind to it, and writing a reference finds the
    // target through its world.
    v.self = &c;
    c.describe(v);
    if (!v.found) return std::nullopt;
    return v.text;
}

GameObject* read_field_object(Component& c, std::string_view field) {
    OneField v(field, nullptr);
    v.self = &c;
    c.describe(v);
    return v.object;
}

bool write_field_text(Component& c, std::string_view field, const std::string& text, std::string& why) {
    OneField v(field, &text);
    v.self = &c;
    c.describe(v);
    if (!v.found) {
        why = std::string(c.class_name()) + " has no field '" + std::string(field) + "'";
        return false;
    }
    // A field that was found but refused the text has its reason here; empty means the write took.
    why = v.why_;
    return why.empty();
}

std::vector<std::string> field_names(Component& c) {
    OneField v("", nullptr);
    v.collect_names = true;
    v.self = &c;
    c.describe(v);
    return v.names;
}

}  // namespace engine
