/*
 * Ties one AnimationPlayer to a component's object. Clip files go in through load_clip_files, and
 * each advance sends sampled values and crossed events back out through two stored callbacks. A
 * value goes to apply, which finds the object its path names through a small cache and sets its
 * transform or active flag. An event goes to send, which turns it into a message on the owner's
 * object. Problems become warnings that name the component and its object.
 */
#include "platform/anim/animation_binding.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace engine {
namespace {

Value event_value(const EventArgument& argument) {
    if (auto s = std::get_if<std::string>(&argument)) return *s;
    if (auto f = std::get_if<float>(&argument)) return *f;
    if (auto i = std::get_if<int>(&argument)) return *i;
    return {};
}

}  // namespace

// Both callbacks capture this, so they belong to this one instance: in a copied binding they would
// still call the old one.
AnimationBinding::AnimationBinding(Component& owner)
    : owner_(owner),
      apply_([this](const std::string& path, AnimProperty property, const AnimValue& value) {
          apply(path, property, value);
      }),
      send_([this](const AnimationEvent& event) { send(event); }) {}

void AnimationBinding::warn(const std::string& problem) const {
    Log::warning(std::string(owner_.class_name()) + " on '" + owner_.game_object().path() + "': " + problem);
}

// Kind and key are compared together, so a path "Door" and a method "Door" each get their own
// warning. Entries stay for the binding's lifetime.
bool AnimationBinding::first_time(std::string_view kind, std::string_view key) {
    for (const Warned& w : warned_)
        if (w.kind == kind && w.key == key) return false;
    warned_.push_back({std::string(kind), std::string(key)});
    return true;
}

std::filesystem::path AnimationBinding::resolve(const std::string& file) const {
    if (!Content::bad_resource_name(file).empty()) return {};
    const Content* content = owner_.world().scenes().content();
    return content ? content->file_path(file) : std::filesystem::path(file);
}

bool AnimationBinding::read_file(const std::string& file, const char* what, std::string& text) const {
    // A name that leads out of the game's folder is never opened.
    if (const std::string bad = Content::bad_resource_name(file); !bad.empty()) {
        warn(std::string(what) + " file '" + file + "' not read: " + bad);
        return false;
    }
    // The name has passed the check above, so resolve does not give its empty path here.
    const std::filesystem::path path = resolve(file);
    std::string why;
    if (read_text_file(path, text, &why)) return true;
    warn(std::string("cannot read ") + what + " file '" + file + "': " + path.string() + ": " + why);
    return false;
}

// Stops at the first bad file, but clips read before it stay in the player: with three files and
// the second broken, only the first one's clip is added.
bool AnimationBinding::load_clip_files(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::string text;
        if (!read_file(file, "clip", text)) return false;
        std::string error;
        std::optional<AnimationClip> clip = AnimationClip::parse(text, &error, resolve(file).string());
        if (!clip) {
            warn("clip file '" + file + "': " + error);
            return false;
        }
        player_.add_clip(std::move(*clip));
    }
    return true;
}

void AnimationBinding::advance(float dt) { player_.advance(dt, apply_, send_); }

// The cache compares the address of a path, not its text. It has to be emptied when the clips
// change, because an old address may be freed or reused for another path. A null result is cached
// too, so a missing object is not searched for again until the clips or the hierarchy change.
GameObject* AnimationBinding::target(const std::string& path) {
    const uint64_t hierarchy = owner_.world().hierarchy_version();
    if (hierarchy != targets_hierarchy_ || player_.clips_revision() != targets_clips_) {
        targets_.clear();
        targets_hierarchy_ = hierarchy;
        targets_clips_ = player_.clips_revision();
    }
    for (const Target& t : targets_)
        if (t.path == &path) return t.object;
    GameObject* found = owner_.game_object().find_child(path);
    targets_.push_back({&path, found});
    return found;
}

void AnimationBinding::apply(const std::string& path, AnimProperty property, const AnimValue& value) {
    GameObject* target = this->target(path);
    if (!target) {
        if (first_time("path", path)) warn("animates '" + path + "', which is not below this object");
        return;
    }
    Transform& t = target->transform();
    // std::get throws on the wrong alternative, so a sample must hold a Vec3 for the three
    // transform properties and a bool for active.
    switch (property) {
        case AnimProperty::local_position: t.set_local_position(std::get<Vec3>(value)); break;
        case AnimProperty::local_euler: t.set_local_euler_angles(std::get<Vec3>(value)); break;
        case AnimProperty::local_scale: t.set_local_scale(std::get<Vec3>(value)); break;
        case AnimProperty::active: target->set_active(std::get<bool>(value)); break;
    }
}

void AnimationBinding::send(const AnimationEvent& event) {
    GameObject& object = owner_.game_object();
    if (object.world().send_message(object, event.method, event_value(event.argument)) == 0 &&
        first_time("event", event.method)) {
        warn("no component here has the method '" + event.method + "' that an animation event calls");
    }
}

}  // namespace engine
