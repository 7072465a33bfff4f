/*
 * Jitters the object's local position and rotation around a saved pose. Shake saves that pose and
 * sets the strength; update then offsets from the saved pose each frame, not from the last
 * jittered one, so the offsets do not add up.
 */
#include "game/cameras/camera_shake.h"

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

ENGINE_REGISTER(cameraShake);

void cameraShake::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("originPosition", originPosition);
    f.field("originRotation", originRotation);
    f.field("shake_decay", shake_decay);
    f.field("shake_intensity", shake_intensity);
    f.field("shaking", shaking);
    f.method("Shake", &cameraShake::Shake);
}

void cameraShake::on_enable() { _transform = &transform(); }

void cameraShake::Shake() {
    if (!_transform) _transform = &transform();
    // Saving the pose in mid-shake would make a jittered pose the one that is restored.
    if (!shaking) {
        originPosition = _transform->local_position();
        originRotation = _transform->local_rotation();
    }
    shake_decay = kDecay;
    shake_intensity = kIntensity;
    shaking = true;
}

void cameraShake::update() {
    if (!shaking || !_transform) return;
    if (shake_intensity > 0) {
        engine::Random& r = world().random();
        _transform->set_local_position(originPosition + r.inside_unit_sphere() * shake_intensity);
        const float i = shake_intensity;
        // At the full strength of 0.1 each component shifts by at most 0.02.
        engine::Quat q = originRotation;
        q.x += r.range(-i, i) * 0.2f;
        q.y += r.range(-i, i) * 0.2f;
        q.z += r.range(-i, i) * 0.2f;
        q.w += r.range(-i, i) * 0.2f;
        // Only a unit quaternion is a rotation; the jittered one is scaled back to length 1.
        _transform->set_local_rotation(glm::normalize(q));
        // The loss is not scaled by time, so doubling the frame rate halves the length of a shake.
        shake_intensity -= shake_decay;
    } else {
        engine::Log::debug("stopped shaking");
        shaking = false;
        _transform->set_local_position(originPosition);
        _transform->set_local_rotation(originRotation);
    }
}
