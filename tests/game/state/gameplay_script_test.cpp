/*
 * Takes a level controller through loading, objective, play, pause and result, and checks the
 * panels, sounds, saved progress and clock speed after each step. Most tests load one shared
 * scene, call the controller's methods as buttons would, and move simulated time on by hand,
 * because the loading animation and the return of the play buttons both wait on it. The first
 * result shown shuts out later ones, but pausing still works on top of a result.
 */
#include <gtest/gtest.h>

#include "game/state/gameplay_script.h"
#include "game/ui/spritesheet_animation.h"
#include "platform/ui/gui.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/ui_binding.h"
#include "game/support/fakes.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The panels and cameras are wired to fields by path. The sound objects at the root have no field
// pointing at them: the controller finds them by name, so renaming one here breaks the link. The
// four children of Loading are the animation's frames and set how long one pass takes.
const char* kLevel = R"({"objects": [
  {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script",
    "objective_dailoug": "Canvas/Objective", "gp_1": "Canvas/GP1", "gp_2": "Canvas/GP2", "gp_3": "Canvas/GP3",
    "main_camera": "Cameras/Main", "second_camera": "Cameras/Second", "third_camera": "Cameras/Third",
    "loading_screen": "Canvas/Loading", "pause_dailoug": "Canvas/Pause", "level_fail": "Canvas/Fail",
    "level_complete": "Canvas/Complete"}]},
  {"name": "Canvas", "children": [
    {"name": "Objective", "active": false, "children": [{"name": "Box", "children": [
      {"name": "Text", "components": [{"class": "FakeText"}]}]}]},
    {"name": "GP1"}, {"name": "GP2"}, {"name": "GP3"},
    {"name": "Loading", "children": [{"name": "F1", "active": false}, {"name": "F2", "active": false},
                                     {"name": "F3", "active": false}, {"name": "F4", "active": false}]},
    {"name": "Pause", "active": false}, {"name": "Fail", "active": false}, {"name": "Complete", "active": false}]},
  {"name": "Cameras", "children": [{"name": "Main"}, {"name": "Second", "active": false},
                                   {"name": "Third", "active": false}]},
  {"name": "Life Box", "components": [{"class": "SpritesheetAnimation"}]},
  {"name": "GP", "components": [{"class": "FakeSound"}]},
  {"name": "Button", "components": [{"class": "FakeSound"}]},
  {"name": "Level_complete", "components": [{"class": "FakeSound"}]},
  {"name": "Level_fail", "components": [{"class": "FakeSound"}]}
]})";

class Level : public ::testing::Test {
protected:
    // With loading_passes at 0 the controller keeps the number of passes it chose itself. A test
    // that depends on exact loading times must pass a number, which replaces that choice before
    // the test lets any time run.
    void load(const char* scene = "Level05", int loading_passes = 0) {
        ASSERT_TRUE(w->scenes().load_text(kLevel, "level.json", scene));
        gp = w.object("Gameplay Script").get_component<GamePlay_Script>();
        if (loading_passes) gp->random_loading_number = loading_passes;
    }
    // Reads the object's own switch, not whether its parents are active as well.
    bool active(const char* path) { return w.object(path).active_self(); }
    int plays(const char* name) { return w.object(name).get_component<FakeSound>()->plays; }
    TestWorld w;
    GamePlay_Script* gp = nullptr;
};

}  // namespace

TEST_F(Level, LoadingThenObjectiveThenPlay) {
    load("Level13", 2);
    EXPECT_GE(gp->random_loading_number, 1);
    EXPECT_EQ(gp->length_loading_game_object, 4);
    EXPECT_FALSE(active("Canvas/GP1"));
    EXPECT_TRUE(active("Canvas/Loading"));
    // Checks at 1.55 s and 1.65 s enclose the 1.6 s the animation takes.
    w.seconds(1.55);
    EXPECT_FALSE(active("Canvas/Objective"));  // 2 passes x 4 frames x 0.2 s = 1.6 s
    w.seconds(0.1);
    EXPECT_TRUE(active("Canvas/Objective"));
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_EQ(w.object("Canvas/Objective/Box/Text").get_component<FakeText>()->text,
              "Carefully drive the patient to downtown hospital");
    gp->Ok_dailoug_pressed();
    EXPECT_EQ(plays("Button"), 1);
    EXPECT_FALSE(active("Canvas/Objective"));
    // The play buttons return about half a second after the objective is accepted: still hidden at
    // 0.45 s, shown at 0.55 s.
    w.seconds(0.45);
    EXPECT_FALSE(active("Canvas/GP2"));
    w.seconds(0.1);
    EXPECT_TRUE(active("Canvas/GP1") && active("Canvas/GP2") && active("Canvas/GP3"));
}

TEST_F(Level, ExactlyOneResultAndOneProgressWrite) {
    load("Level05");
    // The stored value must equal the level being completed, or the completion would not advance
    // the chain and there would be no write to check.
    w->settings().set_int("already_level_unlocked", 5);
    w.frames(1);
    gp->level_complete_dailoug();
    gp->level_fail_dailoug();
    gp->level_complete_dailoug();
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_FALSE(active("Canvas/Fail"));
    EXPECT_FALSE(active("GP"));
    EXPECT_EQ(w->settings().get_int("unlockLevel"), 6);
    EXPECT_EQ(w->settings().get_int("already_level_unlocked"), 6);
    // The saved 6 alone would not prove that the repeated completion was ignored, since Level05 no
    // longer matches the stored value by then. The single vibration and single sound do.
    EXPECT_EQ(w->device().vibrations(), 1);
    EXPECT_EQ(plays("Level_complete"), 1);
    EXPECT_EQ(plays("Level_fail"), 0);
    // The clock is slowed to almost nothing rather than set to zero.
    EXPECT_FLOAT_EQ(w->time().time_scale, 1e-7f);
}

TEST_F(Level, DebugSwitchesFailFirstWhenBothAreSet) {
    load("Level01");
    w.frames(1);
    // One frame handles and clears both switches. The fail comes first and closes the level, so
    // the completion that follows finds a result already shown.
    gp->test_fail = gp->test_complete = true;
    w.frames(1);
    EXPECT_FALSE(gp->test_fail || gp->test_complete);
    EXPECT_TRUE(active("Canvas/Fail"));
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_FALSE(w->settings().has_key("unlockLevel"));  // a completion after a fail writes nothing
}

TEST_F(Level, EscapePausesEvenOverAResultAndResumeRestoresTheClock) {
    load("Level02");
    w.frames(1);
    gp->level_fail_dailoug();
    // The key is pressed for a single frame, through the input that the controller reads in its
    // update.
    w->frame(1.0f / 60, [](engine::Input& in) { in.set_key(engine::Key::escape, true); });
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_FLOAT_EQ(w->time().time_scale, 1e-7f);
    gp->resume_game_play();
    // Resuming puts the clock back to full speed and brings back the play buttons and the GP
    // object, although the fail panel is still open beneath.
    EXPECT_FLOAT_EQ(w->time().time_scale, 1);
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_TRUE(active("Canvas/Fail"));
    EXPECT_TRUE(active("Canvas/GP1"));
    EXPECT_TRUE(active("GP"));
}

TEST_F(Level, CameraButtonCyclesMainSecondThird) {
    load();
    // Main is active at first, so the first press leads to Second. The fourth press proves that
    // the cycle wraps round, and the inner loop that exactly one view is on each time.
    const char* order[] = {"Cameras/Second", "Cameras/Third", "Cameras/Main", "Cameras/Second"};
    for (const char* expected : order) {
        gp->change_camera_prespective();
        for (const char* view : {"Cameras/Main", "Cameras/Second", "Cameras/Third"})
            EXPECT_EQ(active(view), std::string(view) == expected) << view;
    }
    // With no view active there is no current one to move on from. The press still clicks but
    // switches nothing on.
    for (const char* view : {"Cameras/Main", "Cameras/Second", "Cameras/Third"}) w.object(view).set_active(false);
    const int clicks = plays("Button");
    gp->change_camera_prespective();
    EXPECT_EQ(plays("Button"), clicks + 1);
    EXPECT_FALSE(active("Cameras/Main") || active("Cameras/Second") || active("Cameras/Third"));
}

TEST_F(Level, MissingNamedObjectsAreReportedOnceAndTheLevelStillEnds) {
    ASSERT_TRUE(w->scenes().load_text(R"({"objects": [
      {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script",
        "gp_1": "A", "gp_2": "A", "gp_3": "A", "level_complete": "Done", "loading_screen": "L",
        "objective_dailoug": "O"}]},
      {"name": "A"}, {"name": "Done", "active": false}, {"name": "L"}, {"name": "O"}]})", "x.json", "Level03"));
    // Found by hand because this test does not use load(), so the fixture's gp is still null here.
    auto* g = w.object("Gameplay Script").get_component<GamePlay_Script>();
    g->level_complete_dailoug();
    EXPECT_TRUE(w.object("Done").active_self());
    EXPECT_TRUE(w.logged("no object named 'GP'"));
    EXPECT_TRUE(w.logged("no object named 'Level_complete'"));
}

TEST_F(Level, GoingToTheBackgroundMidLevelOpensThePausePanelOnlyWhilePlaying) {
    load("Level01");
    // During the loading animation nothing is running: the app pause changes nothing.
    w->set_application_paused(true);
    w->set_application_paused(false);
    EXPECT_FALSE(active("Canvas/Pause"));
    // One loading pass lasts 4 x 0.2 = 0.8 s, so two passes fit into these 2 s. The objective has
    // to be up before it can be accepted.
    w.seconds(2);
    gp->Ok_dailoug_pressed();
    w.seconds(1);
    ASSERT_TRUE(active("Canvas/GP1"));
    // Accepting the objective has already clicked, so the count is compared with this value and
    // not with zero.
    const int clicks = plays("Button");
    w->set_application_paused(true);
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_FALSE(active("Canvas/GP1"));
    EXPECT_LT(w->time().time_scale, 0.001f);
    EXPECT_EQ(plays("Button"), clicks);  // no click sound for a pause the player did not tap
    // Coming back keeps the panel up until the player resumes.
    w->set_application_paused(false);
    EXPECT_TRUE(active("Canvas/Pause"));
}

TEST_F(Level, ABindingStartsTheButtonDelayByName) {
    load();
    w.seconds(2);
    // Begins from hidden buttons, so that their return can be put down to the binding.
    gp->hide_all_game_play_buttons();
    engine::UiBinding binding;
    binding.target = &w.object("Gameplay Script");
    binding.method = "disable_game_play_buttons_on_start";
    // The argument is the delay in seconds: the buttons are still hidden after 1.4 s and back
    // after 1.6 s.
    binding.arg = 1.5f;
    EXPECT_TRUE(engine::UiBinding::object_has_method(*binding.target, binding.method));
    binding.fire();
    w.seconds(1.4);
    EXPECT_FALSE(active("Canvas/GP1"));
    w.seconds(0.2);
    EXPECT_TRUE(active("Canvas/GP1"));
    EXPECT_TRUE(active("Canvas/GP3"));
}

// The life box is drawn after every canvas, so it shows only while the play
// buttons do: never over the loading, pause or result panels.
TEST_F(Level, TheLifeBoxShowsOnlyInPlay) {
    load("Level03", 1);
    // A new Gui for each call keeps earlier draw commands out of the answer; an empty command list
    // means the box drew nothing.
    auto drawn = [&] {
        engine::Gui gui;
        w.object("Life Box").get_component<SpritesheetAnimation>()->on_gui(gui);
        return !gui.commands().empty();
    };
    w.frames(1);
    EXPECT_FALSE(drawn()) << "loading";
    w.seconds(1);
    gp->Ok_dailoug_pressed();
    w.seconds(0.6);
    EXPECT_TRUE(drawn()) << "play";
    gp->pause_game_play();
    // No frame runs between the pause and this check, so the box must follow the controller's
    // state at once and not at its next update.
    EXPECT_FALSE(drawn()) << "paused";
    gp->resume_game_play();
    EXPECT_TRUE(drawn()) << "resumed";
    gp->level_complete_dailoug();
    EXPECT_FALSE(drawn()) << "complete";
}
