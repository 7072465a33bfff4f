// A level's references (here the guide arrow's target) resolve among the
// level's own objects and the survivors of earlier loads, never among the
// objects of the scene it replaces, which are about to go.
#include <gtest/gtest.h>

#include <string>

#include "game/snow/look_at_target.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The scene before: a goal of its own, one only it has, and a survivor.
const char* kBefore = R"({"objects": [
  {"name": "Goal"}, {"name": "Old Goal"},
  {"name": "Managers", "children": [{"name": "Beacon"}]}]})";

std::string level_aiming_at(const char* target) {
    return std::string(R"({"objects": [{"name": "Goal"},
      {"name": "Arrow", "components": [{"class": "LookAtTarget", "Target": ")") + target + R"("}]}]})";
}

}  // namespace

TEST(SceneReferences, ResolveInTheNewSceneOrAmongSurvivorsNeverTheSceneBefore) {
    struct Case {
        const char* target;
        bool loads;
        const char* resolves_to;  // the path of the object aimed at, when it loads
        bool survivor;            // that object came from an earlier scene and stays
    };
    const Case cases[] = {
        {"Goal", true, "Goal", false},  // the level's own, though the scene before has one too
        {"Managers/Beacon", true, "Managers/Beacon", true},
        {"Old Goal", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        testing_support::TestWorld w;
        ASSERT_TRUE(w->scenes().load_text(kBefore, "before.json", "Before"));
        w->dont_destroy_on_load(w.object("Managers"));
        GameObject* old_goal = &w.object("Goal");
        w.frames(1);
        const bool loaded = w->scenes().load_text(level_aiming_at(c.target), "level.json", "Level01");
        EXPECT_EQ(loaded, c.loads);
        if (!c.loads) {
            EXPECT_TRUE(w.logged("reference '" + std::string(c.target) + "' resolves to nothing")) << w.log().back();
            EXPECT_EQ(w->scenes().active_name(), "Before");  // nothing of the level half-loads
            continue;
        }
        w.frames(1);
        GameObject* target = w.object("Arrow").get_component<LookAtTarget>()->Target.get();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target, w->find(c.resolves_to));
        EXPECT_EQ(target->scene_handle() == -1, c.survivor);
        EXPECT_NE(target, old_goal);
        int goals = 0;
        for (GameObject* r : w->roots()) goals += r->name() == "Goal";
        EXPECT_EQ(goals, 1);  // the scene before is gone, its goal with it
    }
}
