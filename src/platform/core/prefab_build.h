#pragma once
// A prefab in built form: the steps the scene loader took to build it from
// its JSON (objects made, keys set, components added) and the fields its
// components ended with. Recorded the first time a prefab is made; each later
// copy replays it without reading JSON, checking anything or allocating
// beyond the objects themselves.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class PrefabBuild {
public:
    enum class Step : unsigned char { object, name, tag, active, position, euler, scale, settle, component };
    struct Op {
        Step step;
        bool on = false;  // active
        int object = 0;   // index in the order made; for `object`, its parent (-1: a root)
        int text = -1;    // index into texts(): a name, tag or class
        Vec3 v{0};
    };
    // A component's recorded fields: which one (in the order added) and where its bytes start.
    struct Fill {
        int component;
        size_t at;
    };

    void add(Op op) { ops_.push_back(op); }
    int text(const std::string& s);
    void add_fill(int component, size_t at) { fills_.push_back({component, at}); }
    std::vector<unsigned char>& fields() { return fields_; }
    void add_warning(std::string text) { warnings_.push_back(std::move(text)); }

    const std::vector<Op>& ops() const { return ops_; }
    const std::vector<std::string>& texts() const { return texts_; }
    const std::vector<Fill>& fills() const { return fills_; }
    const std::vector<unsigned char>& fields() const { return fields_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    int object_count() const { return objects_; }
    int component_count() const { return components_; }
    void count(Step s) { objects_ += s == Step::object, components_ += s == Step::component; }

private:
    std::vector<Op> ops_;
    std::vector<std::string> texts_;
    std::vector<Fill> fills_;
    std::vector<unsigned char> fields_;
    std::vector<std::string> warnings_;  // logged again with each copy
    int objects_ = 0;
    int components_ = 0;
};

}  // namespace engine
