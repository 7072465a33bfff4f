#pragma once
// Fills a component's fields from its JSON spec, for the scene loader: each
// field is checked against its type, references are resolved (".", "./child",
// "~" for the prefab's root, or a path from a root), and every problem goes to
// the loader as an error or warning naming the file, line, object and field.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/json_doc.h"

namespace engine {

class GameObject;
class SceneLoader;

class JsonFieldReader final : public Fields {
public:
    JsonFieldReader(SceneLoader& loader, const JsonValue& spec, const std::string& file,
                    GameObject& owner, GameObject* scope_root, std::string class_name);

    // Members that no field consumed are unknown fields.
    void check_unknown(std::initializer_list<const char*> allowed);

    void field(const char* name, bool& v) override;
    void field(const char* name, int& v) override;
    void field(const char* name, float& v) override;
    void field(const char* name, std::string& v) override;
    void field(const char* name, Vec2& v) override;
    void field(const char* name, Vec3& v) override;
    void field(const char* name, Quat& v) override;
    void field(const char* name, Color& v) override;
    void field(const char* name, std::vector<int>& v) override;
    void field(const char* name, std::vector<float>& v) override;
    void field(const char* name, std::vector<std::string>& v) override;
    void field(const char* name, std::vector<Vec3>& v) override;
    void field(const char* name, std::vector<Color>& v) override;
    void ref_field(const char* name, RefSlot& slot) override;
    void ref_list(const char* name, size_t, const std::function<void(size_t)>& resize,
                  const std::function<RefSlot&(size_t)>& at) override;
    void record_list(const char* name, RecordList& records) override;
    using Fields::field;

private:
    const JsonValue* take(const char* name);
    bool vec(const char* name, float* out, size_t n, const char* shape);
    template <class T, class F>
    void list(const char* name, std::vector<T>& v, F read, const char* what);
    void assign_ref(const JsonValue& j, const std::string& name, RefSlot& slot);
    GameObject* resolve(const std::string& path) const;
    void fail(const JsonValue* at, const std::string& field_name, const std::string& message);
    void warn(const JsonValue* at, const std::string& field_name, const std::string& message);

    SceneLoader& loader_;
    const JsonValue& spec_;
    const std::string& file_;
    GameObject& owner_;
    GameObject* scope_root_;
    std::string class_name_;
    std::vector<bool> used_;  // by member of spec_: read by a field
};

}  // namespace engine
