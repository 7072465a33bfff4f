/*
 * Supplies a HUD described as JSON and the component that its widgets call. Each binding in the
 * scene names its target object and a method as text; Recorder registers the same method names in
 * describe, so a click or pointer event ends as one line of text in the shared calls list. Nothing
 * here empties that list, so a test that compares it whole has to start from a cleared one.
 */
#include "ui_test_scene.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"

namespace ui_test {

std::vector<std::string> calls;

// The names given here must match the "method" strings in kHudScene, because the scene refers to
// these functions by text alone and the compiler cannot check the pairing.
void Recorder::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.method("pause_game_play", &Recorder::pause_game_play);
    f.method("change_car", &Recorder::change_car);
    f.method("down", &Recorder::down);
    f.method("up", &Recorder::up);
    f.method("pressed_by", &Recorder::pressed_by);
}

// Accepts a null button and writes "pressed_by null", so a binding that passes no object still
// leaves a line to compare.
void Recorder::pressed_by(engine::GameObject* button) { calls.push_back("pressed_by " + (button ? button->path() : "null")); }

ENGINE_REGISTER(Recorder);

// Anchors and pivots run from [0, 0] at the bottom left to [1, 1] at the top right. On the 800 x
// 480 screen Pause therefore covers x 710 to 790 and y 390 to 470: its top-right corner sits 10 px
// in from the screen's. A size of [0, 0] between anchors [0, 0] and [1, 1], as on Label and Panel,
// means exactly as large as the parent.
const char* kHudScene = R"({"objects": [
  {"name": "Gameplay Script", "components": [{"class": "Recorder"}]},
  {"name": "HUD", "components": [{"class": "Canvas"}, {"class": "UiRect"}], "children": [
    {"name": "Pause", "components": [
      {"class": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
       "position": [-10, -10], "size": [80, 80]},
      {"class": "UiImage", "texture": "icon_pause"},
      {"class": "UiButton", "on_click": [{"target": "Gameplay Script", "method": "pause_game_play"}]}]},
    {"name": "Next", "components": [
      {"class": "UiRect", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1], "size": [80, 80]},
      {"class": "UiImage", "texture": "icon_next"},
      {"class": "UiButton", "interactable": false,
       "on_click": [{"target": "Gameplay Script", "method": "change_car", "arg": 1}]}]},
    {"name": "Accel", "components": [
      {"class": "UiRect", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0],
       "position": [-20, 20], "size": [100, 100]},
      {"class": "UiImage", "texture": "icon_accelerator"},
      {"class": "UiPointerEvents",
       "on_pointer_down": [{"target": "Gameplay Script", "method": "down", "arg_text": "accel"}],
       "on_pointer_up": [{"target": "Gameplay Script", "method": "up", "arg_text": "accel"}]}]},
    {"name": "Left", "components": [
      {"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "position": [20, 20], "size": [100, 100]},
      {"class": "UiImage", "texture": "icon_steer_left"},
      {"class": "UiPointerEvents",
       "on_pointer_down": [{"target": "Gameplay Script", "method": "down", "arg_text": "left"}],
       "on_pointer_up": [{"target": "Gameplay Script", "method": "up", "arg_text": "left"}]},
      {"class": "UiButton", "on_click": [{"target": "Gameplay Script", "method": "change_car", "arg": -1}]}],
     "children": [{"name": "Label", "components": [
      {"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"class": "UiText", "text": "L", "alignment": "middle_center"}]}]},
    {"name": "Horn", "components": [
      {"class": "UiRect", "size": [100, 100]},
      {"class": "UiImage", "texture": "icon_horn"},
      {"class": "UiPointerEvents",
       "on_pointer_down": [{"target": "Gameplay Script", "method": "pressed_by", "arg_object": "."}]}]},
    {"name": "Panel", "active": false, "components": [
      {"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"class": "UiImage", "color": [0, 0, 0, 0.5]}]}
  ]}
]})";

}  // namespace ui_test
