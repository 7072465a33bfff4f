/*
 * Lookups, sounds and text writes on scene objects, shared by many behaviours. Text goes through
 * whichever component implements TextDisplay: it is read from that interface and written through
 * the component's "text" field, so no widget class is named here. show_line builds on both,
 * together with the depth-first tree search.
 */
#include "game/state/scene_helpers.h"

#include "platform/vehicle/car_controller.h"

#include "platform/core/field_access.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"

namespace scene_helpers {

engine::GameObject* find_named(engine::World& world, std::string_view object_name, const engine::Component& who) {
    if (engine::GameObject* o = world.find(object_name)) return o;
    if (world.first_report(who, "missing " + std::string(object_name)))
        engine::Log::warning(std::string(who.class_name()) + " on '" + who.game_object().path() + "': no object named '" +
                             std::string(object_name) + "' in this scene");
    return nullptr;
}

void play_named_sound(engine::World& world, std::string_view object_name, const engine::Component* who) {
    engine::GameObject* o = who ? find_named(world, object_name, *who) : world.find(object_name);
    if (o) play_sound(*o);
}

void play_sound(engine::GameObject& object) { object.world().send_message(object, "Play"); }

engine::GameObject* find_in_tree(engine::GameObject& root, const std::function<bool(engine::GameObject&)>& match) {
    if (match(root)) return &root;
    for (engine::GameObject* c : root.children())
        if (engine::GameObject* found = find_in_tree(*c, match)) return found;
    return nullptr;
}

namespace {
engine::Component* text_widget(engine::GameObject& object) {
    for (auto& c : object.components())
        if (dynamic_cast<engine::TextDisplay*>(c.get())) return c.get();
    return nullptr;
}
}  // namespace

// False also when the widget refuses the write; the reason in `why` is dropped.
bool set_text(engine::GameObject& object, const std::string& text) {
    engine::Component* widget = text_widget(object);
    std::string why;
    return widget && engine::write_field_text(*widget, "text", text, why);
}

std::string text_of(engine::GameObject& object) {
    engine::Component* widget = text_widget(object);
    return widget ? dynamic_cast<engine::TextDisplay*>(widget)->displayed_text() : std::string();
}

// `within` shrinks to the best distance so far, so one comparison checks both range and nearness.
// With 40 and cars at 30, 12 and 20, the first two are taken in turn and 20 is rejected. The test
// is strict: a car exactly at the limit does not count, and of two equally near the first visited
// stays.
engine::CarController* nearest_vehicle(engine::World& world, engine::Vec3 here, float within, std::string_view tag) {
    engine::CarController* nearest = nullptr;
    world.each_with_tag(tag, [&](engine::GameObject& o) {
        const engine::Vec3 d = o.transform().position() - here;
        // Height is left out, so a vehicle on a slope or bridge counts by its ground distance.
        const float distance = glm::length(engine::Vec2(d.x, d.z));
        auto* car = o.get_component<engine::CarController>();
        if (car && distance < within) {
            nearest = car;
            within = distance;
        }
    });
    return nearest;
}

void show_line(engine::GameObject& line, const std::string* text) {
    line.set_active(text != nullptr);
    if (!text || set_text(line, *text)) return;
    // Only a text that is not empty is found here, so a child widget needs some placeholder text
    // in the scene to be picked.
    if (engine::GameObject* below = find_in_tree(line, [](engine::GameObject& o) { return !text_of(o).empty(); }))
        set_text(*below, *text);
}

}  // namespace scene_helpers
