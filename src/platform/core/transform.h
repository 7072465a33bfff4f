#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// x right, y up, z forward; Euler angles in degrees (yaw y, pitch x, roll z).
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;

enum class Space { self, world };

class Transform;

// Told when a pose it watches goes out of date: the first change here or
// above since the pose was last read (reading it re-arms the call).
class TransformWatcher {
public:
    virtual void transform_moved(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& game_object() const { return owner_; }

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return to_euler_degrees(local_rotation_); }
    void set_local_euler_angles(Vec3 e) { set_local_rotation(euler_degrees(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    // Both at once: one change for this pose and the poses below it.
    void set_position_and_rotation(Vec3 p, Quat q);
    Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
    void set_euler_angles(Vec3 e) { set_rotation(euler_degrees(e)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 local_matrix() const;
    Mat4 local_to_world() const;
    Mat4 world_to_local() const;
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const;   // rotation only
    Vec3 inverse_transform_direction(Vec3 world) const;

    void translate(Vec3 delta, Space relative_to = Space::self);
    void rotate(Vec3 euler_degrees_, Space relative_to = Space::self);
    void rotate_axis(Vec3 axis, float degrees, Space relative_to = Space::self);
    void rotate_around(Vec3 point, Vec3 axis, float degrees);
    void look_at(Vec3 target, Vec3 world_up = Vec3(0, 1, 0));

    Transform* parent() const;
    size_t child_count() const;
    Transform& child(size_t i) const;

    // Bumped on every change here or above (caches of this transform compare it).
    uint64_t version() const { return version_; }
    // Bumped on every change of any transform.
    static uint64_t global_version();
    // One watcher at most (null: none).
    void set_watcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }

private:
    friend class GameObject;
    void changed();
    void mark_stale();
    void refresh() const;
    uint64_t version_ = 1;
    // World pose, rebuilt when something here or above changed.
    mutable bool stale_ = true;
    mutable Mat4 world_{1};
    mutable Quat world_rotation_{1, 0, 0, 0};
    mutable Vec3 world_scale_{1, 1, 1};
    mutable bool uniform_ = true;  // every scale from here up is the same on all axes
    GameObject& owner_;
    TransformWatcher* watcher_ = nullptr;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
};

}  // namespace engine
