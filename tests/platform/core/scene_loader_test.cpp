/*
 * Loads scenes and prefabs from JSON written to a temporary folder and checks the objects,
 * references, errors and warnings that come out. The SceneFiles fixture owns the folder and the
 * world; a test writes its files, calls open to attach the content, then goes through the scene
 * manager or, for the object limit, a SceneLoader of its own. Sample carries fields of many kinds
 * to be filled, and Keeper plays an object that outlives its scene. The last test compares a
 * prefab copy built from JSON with one replayed from its stored build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/class_registry.h"
#include "platform/core/content_rules.h"
#include "platform/core/field_snapshot.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scene_manager.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Sample : public Behaviour {
    ENGINE_COMPONENT(Sample)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{0};
    Color tint;
    std::vector<float> steps;
    Ref<GameObject> target;
    Ref<Sample> peer;
    std::vector<Ref<GameObject>> frames;
    // The loader matches JSON keys against the names registered here. A member left out is an
    // unknown field to it, and a scene that sets one fails to load.
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.field("flag", flag);
        f.field("count", count);
        f.field("speed", speed);
        f.field("label", label);
        f.field("offset", offset);
        f.field("tint", tint);
        f.field("steps", steps);
        f.field("target", target);
        f.field("peer", peer);
        f.field("frames", frames);
    }
};
ENGINE_REGISTER(Sample);

// Keeps one instance across scene loads; a later copy removes its own object.
class Keeper : public Behaviour {
    ENGINE_COMPONENT(Keeper)
public:
    // Shared by the whole process, so SetUp resets it before each test; a pointer left from an
    // earlier world would make the next Keeper take itself for a copy and destroy its object.
    static inline Keeper* instance = nullptr;
    static inline std::vector<int> loads;
    void awake() override {
        // The copy leaves before it claims instance or asks to be kept, so the first Keeper stays
        // in charge.
        if (instance && instance != this) {
            world().destroy(game_object());
            return;
        }
        instance = this;
        world().dont_destroy_on_load(game_object());
    }
    void on_destroy() override {
        // A copy on its way out must leave the pointer alone, because it still names the surviving
        // Keeper.
        if (instance == this) instance = nullptr;
    }
    void on_level_was_loaded(int index) override { loads.push_back(index); }
};
ENGINE_REGISTER(Keeper);

namespace fs = std::filesystem;

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder;
        // remove_all clears what an aborted run with the same id left.
        dir_ = fs::temp_directory_path() / ("scene-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "game/scenes");
        fs::create_directories(dir_ / "game/prefabs");
        // The order gives the build indices: First is 0, Second 1, Broken 2. load(0) and the
        // numbers in Keeper::loads rely on it, and load refuses a name that is not listed. The
        // scene files themselves are up to each test.
        write("build.json", R"({"scenes": ["First", "Second", "Broken"]})");
        Keeper::instance = nullptr;
        Keeper::loads.clear();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& rel, const std::string& text) {
        // The folder in rel must exist already, since ofstream creates a file but no folders.
        std::ofstream(dir_ / "game" / rel) << text;
    }
    // A failed ASSERT leaves open, not the test that called it. Files may still be written after
    // this call as long as their document has not been read yet, since documents are cached by
    // file.
    void open() {
        auto content = std::make_shared<Content>();
        std::string why;
        ASSERT_TRUE(content->open(dir_ / "game", why)) << why;
        w->scenes().set_content(content);
    }
    fs::path dir_;
    TestWorld w;
};

}  // namespace

TEST_F(SceneFiles, FieldsReferencesAndPrefabsWithOverrides) {
    // "Blade" finds the child inside the same copy, and "~" stands for the copy's top object,
    // which is how Blade's Sample reaches the truck's.
    write("prefabs/Truck.json", R"({
      "name": "Truck", "tag": "bus",
      "components": [{"class": "Sample", "target": "Blade", "label": "truck"}],
      "children": [{"name": "Blade", "position": [0, 0.5, 2],
                    "components": [{"class": "Sample", "peer": {"object": "~", "component": "Sample"}}]}]
    })");
    // "Canvas/Pause Panel" is a path from the top of the scene, "./Frame 1" one from the object
    // holding the component. Canvas is listed after the object that refers to it, so a reference
    // must be able to point forward in the file.
    write("scenes/First.json", R"({"objects": [
      {"name": "Gameplay Script", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"class": "Sample", "flag": true, "count": 3, "speed": 2.5, "label": "hi",
                       "offset": [1, 0, 0], "tint": "#ff8000", "steps": [0.5, 1],
                       "target": "Canvas/Pause Panel", "frames": ["./Frame 1", "./Frame 2"]}],
       "children": [{"name": "Frame 1"}, {"name": "Frame 2", "active": false}]},
      {"name": "Canvas", "children": [{"name": "Pause Panel"}]},
      {"prefab": "Truck", "name": "Plow Truck", "position": [10, 0, 0],
       "overrides": {"Blade": {"active": false}, "": {"Sample": {"label": "plow"}}}},
      {"prefab": "Truck", "name": "Second Truck"}
    ]})");
    open();
    ASSERT_TRUE(w->scenes().load_now("First")) << testing::PrintToString(w.log());
    auto* s = w.object("Gameplay Script").get_component<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->count, 3);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->label, "hi");
    // The green byte is 80 in hex, 128 of 255.
    EXPECT_FLOAT_EQ(s->tint.g, 128 / 255.0f);
    EXPECT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->target.get(), &w.object("Canvas/Pause Panel"));
    ASSERT_EQ(s->frames.size(), 2u);
    EXPECT_EQ(s->frames[1].get(), &w.object("Gameplay Script/Frame 2"));
    EXPECT_FALSE(s->frames[1]->active_self());
    EXPECT_NEAR(w.object("Gameplay Script").transform().forward().x, 1, 1e-5);

    // Each prefab instance points into itself; overrides touch one instance only.
    GameObject& plow = w.object("Plow Truck");
    GameObject& second = w.object("Second Truck");
    EXPECT_EQ(plow.tag(), "bus");
    EXPECT_EQ(plow.get_component<Sample>()->label, "plow");
    EXPECT_EQ(second.get_component<Sample>()->label, "truck");
    EXPECT_EQ(plow.get_component<Sample>()->target.get(), plow.find_child("Blade"));
    EXPECT_EQ(second.get_component<Sample>()->target.get(), second.find_child("Blade"));
    EXPECT_EQ(second.find_child("Blade")->get_component<Sample>()->peer.get(), second.get_component<Sample>());
    EXPECT_FALSE(plow.find_child("Blade")->active_self());
    // Blade sits at x 0 within a truck placed at x 10, so its world position shows that the
    // scene's position moved the whole copy.
    EXPECT_NEAR(plow.find_child("Blade")->transform().position().x, 10, 1e-5);
}

TEST_F(SceneFiles, EveryErrorNamesFileLineObjectAndFieldAndNothingHalfLoads) {
    write("scenes/First.json", R"({"objects": [{"name": "Keep Me"}]})");
    // Each mistake has its own line, so the numbers in the errors tell them apart: the class on 2,
    // the three fields on 4 to 6, the missing prefab file on 7.
    write("scenes/Broken.json", "{\"objects\": [\n"
                                "  {\"name\": \"A\", \"components\": [{\"class\": \"Nope\"}]},\n"
                                "  {\"name\": \"B\", \"components\": [{\"class\": \"Sample\",\n"
                                "     \"count\": 1.5,\n"
                                "     \"colour\": 1,\n"
                                "     \"target\": \"Missing/Thing\"}]},\n"
                                "  {\"prefab\": \"Ghost\"}\n"
                                "]}\n");
    open();
    ASSERT_TRUE(w->scenes().load_now("First"));
    // Taken with First loaded: a failed load must neither add objects nor take First away.
    const size_t objects_before = w->objects().size();
    EXPECT_FALSE(w->scenes().load_now("Broken"));
    EXPECT_EQ(w->objects().size(), objects_before);
    EXPECT_NE(w->find("Keep Me"), nullptr);
    EXPECT_EQ(w->scenes().active_name(), "First");

    // check returns the problems as a list instead of stopping at the first, and the comparison
    // below fixes their order as well as their wording.
    const auto errors = w->scenes().check("Broken");
    std::vector<std::string> texts;
    for (auto& e : errors) texts.push_back(e.text());
    const std::string file = (dir_ / "game/scenes/Broken.json").string();
    const std::vector<std::string> expected = {
        file + ":2: object 'A', field 'class': unknown component class 'Nope'",
        file + ":4: object 'B', field 'Sample.count': expected a whole number",
        file + ":5: object 'B', field 'Sample.colour': unknown field of Sample",
        file + ":6: object 'B', field 'Sample.target': reference 'Missing/Thing' resolves to nothing",
        file + ":7: field 'prefab': prefab 'Ghost': " + (dir_ / "game/prefabs/Ghost.json").string() +
            ": no such file",
    };
    EXPECT_EQ(texts, expected);

    write("scenes/Second.json", "{\"objects\": [\n  {\"name\": \"x\",}\n]}");
    const auto syntax = w->scenes().check("Second");
    ASSERT_EQ(syntax.size(), 1u);
    EXPECT_NE(syntax[0].text().find("Second.json:2:"), std::string::npos) << syntax[0].text();
}

TEST_F(SceneFiles, LoadsWaitForTheEndOfTheFrameAndSingletonsSurvive) {
    // Both scenes hold a Managers object with a Keeper, so loading Second brings in a copy beside
    // the one carried over from First.
    write("scenes/First.json", R"({"objects": [{"name": "Managers", "components": [{"class": "Keeper"}]},
                                               {"name": "Splash"}]})");
    write("scenes/Second.json", R"({"objects": [{"name": "Managers", "components": [{"class": "Keeper"}]},
                                                {"name": "Menu"}]})");
    open();
    ASSERT_TRUE(w->scenes().load_now("First"));
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    // load just queues the change. The next stepped frame makes the switch, and the one after it
    // gives the copy that destroyed itself time to go.
    ASSERT_TRUE(w->scenes().load("Second"));
    EXPECT_EQ(w->scenes().active_name(), "First");  // not in the middle of a frame
    w.frames(1);
    EXPECT_EQ(w->scenes().active_name(), "Second");
    EXPECT_EQ(w->find("Splash"), nullptr);
    w.frames(1);
    EXPECT_EQ(Keeper::instance, first);  // the copy that came with the scene removed itself
    int managers = 0;
    for (GameObject* r : w->roots()) managers += r->name() == "Managers";
    EXPECT_EQ(managers, 1);
    // 0 comes from First and 1 from Second. A further entry would mean that the discarded copy was
    // told of the load too.
    EXPECT_EQ(Keeper::loads, (std::vector<int>{0, 1}));
    EXPECT_FALSE(w->scenes().load("Elsewhere"));
    EXPECT_TRUE(w.logged("not in the build"));
    EXPECT_TRUE(w->scenes().load(0));
    w.frames(1);
    EXPECT_EQ(w->scenes().active_name(), "First");
}

TEST_F(SceneFiles, PrefabsByNameJoinTheActiveSceneAtTheirStoredPose) {
    // peer points at a child of the same prefab. A reference like this is what leaves Car without
    // a stored build, as checked further down.
    write("prefabs/Car.json", R"({"name": "Car", "position": [3, 0, 7], "rotation": [0, 90, 0],
      "components": [{"class": "Sample", "peer": {"object": "./Wheel", "component": "Sample"}}],
      "children": [{"name": "Wheel", "components": [{"class": "Sample", "label": "wheel"}]}]})");
    write("prefabs/Bad.json", R"({"name": "Bad", "components": [{"class": "Sample", "target": "Nowhere"}]})");
    write("scenes/First.json", R"({"objects": [{"name": "Road"}]})");
    write("scenes/Second.json", R"({"objects": [{"name": "Field"}]})");
    open();
    ASSERT_TRUE(w->scenes().load_now("First"));
    // instantiate works at once, unlike load: on return the copy is placed and awake, so its
    // reference can be followed straight away.
    GameObject* car = w->scenes().instantiate("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->parent(), nullptr);
    EXPECT_EQ(car->scene_handle(), w.object("Road").scene_handle());
    EXPECT_NEAR(glm::distance(car->transform().position(), Vec3(3, 0, 7)), 0, 1e-5);
    auto* sample = car->get_component<Sample>();
    ASSERT_TRUE(sample->awoken());
    EXPECT_EQ(sample->peer->label, "wheel");
    GameObject* second = w->scenes().instantiate("Car");
    ASSERT_NE(second, car);  // each call makes a new one
    EXPECT_EQ(&second->get_component<Sample>()->peer->game_object(), second->find_child("Wheel"));
    // Starts false and must come back true, so the null result means that a build was tried and
    // could not be kept, not that none had been asked for yet.
    bool tried = false;
    EXPECT_EQ(w->scenes().content()->prefab_build("Car", tried), nullptr);  // references resolve per copy
    EXPECT_TRUE(tried);

    w.clear_log();
    // Bad has a reference that resolves to nothing, and Missing has no file. Both give null and a
    // log line instead of a partial object.
    EXPECT_EQ(w->scenes().instantiate("Bad"), nullptr);
    EXPECT_TRUE(w.logged("Nowhere"));
    EXPECT_EQ(w->find_any("Bad"), nullptr);  // nothing half-made stays
    EXPECT_EQ(w->scenes().instantiate("Missing"), nullptr);
    EXPECT_TRUE(w.logged("cannot create prefab 'Missing'"));

    ASSERT_TRUE(w->scenes().load_now("Second"));
    EXPECT_EQ(w->find_any("Car"), nullptr);  // gone with its scene
}

TEST_F(SceneFiles, WhatOneSceneBuildsIsBoundedPrefabsIncluded) {
    // Each link holds the one below twice: link 12 would build 8191 objects.
    write("prefabs/Link0.json", R"({"name": "Leaf"})");
    // A link makes 1 object plus two copies of the link below: 1, 3, 7 and so on, up to 2^13 - 1 =
    // 8191 for link 12.
    for (int i = 1; i <= 12; ++i)
        write("prefabs/Link" + std::to_string(i) + ".json",
              R"({"name": "L", "children": [{"prefab": "Link)" + std::to_string(i - 1) + R"("}, {"prefab": "Link)" +
                  std::to_string(i - 1) + R"("}]})");
    write("scenes/First.json", R"({"objects": [{"prefab": "Link12"}]})");
    open();
    std::string why;
    const fs::path scene = dir_ / "game/scenes/First.json";
    const JsonValue* doc = w->scenes().content()->document(scene, why);
    ASSERT_NE(doc, nullptr) << why;
    // One limit lies above 8191 and one below. The passing round destroys its objects and steps a
    // frame, so the empty world checked after the failing round shows that the failed build
    // cleaned up after itself.
    for (size_t limit : {size_t{9000}, size_t{1000}}) {
        SceneLoader loader(w.world(), w->scenes().content());
        loader.set_object_limit(limit);
        std::vector<GameObject*> roots, created;
        const bool built = loader.build(*doc, scene.string(), 1, roots, created);
        if (limit == 9000) {
            EXPECT_TRUE(built);
            EXPECT_EQ(created.size(), 8191u);
            for (GameObject* r : roots) w->destroy(*r);
            w.frames(1);
            continue;
        }
        EXPECT_FALSE(built);
        ASSERT_EQ(loader.errors().size(), 1u);  // one error, not one per object past the limit
        // Counting parents before children and depth first, object 1001 is a Link0 leaf, so the
        // error names that prefab's file as well as the scene whose build went over.
        EXPECT_NE(loader.errors()[0].text().find("Link0.json:1: "), std::string::npos) << loader.errors()[0].text();
        EXPECT_NE(loader.errors()[0].text().find("building " + scene.string() + " makes more than 1000 objects"),
                  std::string::npos)
            << loader.errors()[0].text();
        EXPECT_TRUE(w->objects().empty());
    }
}

TEST_F(SceneFiles, PrefabNamesStayInTheirFolderAndFoldersAreNotScenes) {
    // A well-formed scene sits where "../scenes/First" leads, so following that name would find a
    // file. The refusal has to come from the name itself.
    write("scenes/First.json", R"({"objects": [{"name": "Secret"}]})");
    fs::create_directories(dir_ / "game/prefabs/Cars");
    write("prefabs/Cars/ATV.json", R"({"name": "ATV"})");
    open();
    // Four backslashes in C++ are two in the JSON text and one in the decoded name. A '..' is
    // refused even when the path starts in a real folder, while a plain subfolder, Cars/ATV, is
    // accepted below.
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"../scenes/First", "must not hold '..'"},
        {"Cars/../../scenes/First", "must not hold '..'"},
        {"/etc/hostname", "must not start with '/'"},
        {"Cars\\\\ATV", "must not hold '\\'"},
        {"Cars//ATV", "empty or '.' part"},
        {"./Cars/ATV", "empty or '.' part"},
        {"", "the name is empty"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string scene = "Case" + std::to_string(++n);  // documents are cached by file
        write("scenes/" + scene + ".json", std::string(R"({"objects": [{"prefab": ")") + c.name + R"("}]})");
        // check also takes scenes that build.json does not list, such as Case1.
        const auto errors = w->scenes().check(scene);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].text().find(c.why), std::string::npos) << errors[0].text();
    }
    write("scenes/Second.json", R"({"objects": [{"prefab": "Cars/ATV"}]})");
    EXPECT_TRUE(w->scenes().check("Second").empty());

    // A folder can carry a scene's file name. It must give this one message, without a line number
    // because no text was read.
    fs::create_directories(dir_ / "game/scenes/Broken.json");
    const auto folder = w->scenes().check("Broken");
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0].text(), (dir_ / "game/scenes/Broken.json").string() + ": is a folder, not a file");
    EXPECT_FALSE(w->scenes().load_now("Broken"));
    EXPECT_TRUE(w.logged("is a folder, not a file"));
}

namespace {

// A made-up rule: a Sample's count must index its steps.
void check_sample(Sample& s, ContentProblems& problems) {
    // A count equal to the number of steps is accepted. The cast keeps the comparison signed;
    // without it a negative count would turn into a huge unsigned number and be warned of.
    if (s.count > static_cast<int>(s.steps.size())) problems.warn("count", "past the end of steps");
}
ENGINE_CONTENT_RULE(Sample, check_sample);

// A Sample of a class of its own: the rule for Sample holds for it as well.
class LongSample : public Sample {
    // Its fields come from Sample's describe, while messages use its own class name, as in
    // LongSample.count.
    ENGINE_COMPONENT(LongSample)
};
ENGINE_REGISTER(LongSample);

// Met by no rule until one test adds one.
class Unruled : public Behaviour {
    ENGINE_COMPONENT(Unruled)
};
ENGINE_REGISTER(Unruled);

}  // namespace

TEST_F(SceneFiles, ValuesThatLoadButSpoilPlayAreWarnedOfWhereWritten) {
    write("prefabs/Truck.json", "{\"name\": \"Truck\", \"components\": [\n"
                                "  {\"class\": \"Sample\", \"count\": 1, \"steps\": [1]}]}\n");
    write("scenes/Second.json", "{\"objects\": [\n"
                                "  {\"name\": \"Far\", \"position\": [0, 1e39, 0]},\n"
                                "  {\"name\": \"Fast\", \"components\": [{\"class\": \"Sample\",\n"
                                "     \"speed\": -1e39, \"offset\": [1, 2, 1e300]}]},\n"
                                "  {\"prefab\": \"Truck\", \"overrides\": {\"\": {\"Sample\": {\n"
                                "     \"count\": 3}}}}\n"
                                "]}\n");
    open();
    const std::string file = (dir_ / "game/scenes/Second.json").string();
    const char* too_large = "too large for a 32-bit float (the limit is about 3.4e38): it reads as infinity";
    const std::vector<std::string> expected = {
        file + ":2: warning: object 'Far', field 'position': " + too_large + ", so the object is nowhere",
        file + ":4: warning: object 'Fast', field 'Sample.speed': " + too_large,
        file + ":4: warning: object 'Fast', field 'Sample.offset': " + too_large,
        file + ":6: warning: object 'Truck', field 'Sample.count': past the end of steps",
    };
    std::vector<std::string> texts;
    for (const SceneError& e : w->scenes().check("Second")) {
        EXPECT_TRUE(e.warning) << e.text();
        texts.push_back(e.text());
    }
    EXPECT_EQ(texts, expected);
    // They load, and a player's log says why the level will not work.
    ASSERT_TRUE(w->scenes().load_now("Second"));
    // Skips the path, the colon and the one-digit line number, so the text looked for in the log
    // starts at ": warning". A two-digit line would need a longer cut.
    for (const std::string& line : expected) EXPECT_TRUE(w.logged(line.substr(file.size() + 2))) << line;
}

TEST_F(SceneFiles, ContentRulesHoldForSubclassesOnlyAndARuleAddedLaterIsAsked) {
    write("scenes/Second.json", "{\"objects\": [\n"
                                "  {\"name\": \"Long\", \"components\": [{\"class\": \"LongSample\", \"count\": 2}]},\n"
                                "  {\"name\": \"Plain\", \"components\": [{\"class\": \"Unruled\"}]}\n"
                                "]}\n");
    open();
    auto warnings = [&] {
        std::vector<std::string> texts;
        for (const SceneError& e : w->scenes().check("Second")) texts.push_back(e.object + " " + e.field + ": " + e.message);
        return texts;
    };
    const std::string long_sample = "Long LongSample.count: past the end of steps";
    EXPECT_EQ(warnings(), std::vector<std::string>{long_sample});
    EXPECT_EQ(warnings(), std::vector<std::string>{long_sample});  // the same once the classes are known
    // The first function picks the components, the second checks them. By now check has met
    // Unruled twice with no rule for it, so anything remembered about the class must not hide the
    // new one. Nothing here removes the rule again, which is why it has a class of its own.
    add_content_rule([](const Component& c) { return dynamic_cast<const Unruled*>(&c) != nullptr; },
                     [](Component&, ContentProblems& problems) { problems.warn("", "checked"); });
    EXPECT_EQ(warnings(), (std::vector<std::string>{long_sample, "Plain Unruled: checked"}));
}

namespace {

// Two copies of one prefab, object by object: the same tree, flags, poses
// (to the bit), components and fields.
void expect_same_copy(GameObject& a, GameObject& b) {
    SCOPED_TRACE(a.path());
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.tag(), b.tag());
    EXPECT_EQ(a.active_self(), b.active_self());
    EXPECT_EQ(a.active_in_hierarchy(), b.active_in_hierarchy());
    EXPECT_EQ(a.scene_handle(), b.scene_handle());
    const Transform &ta = a.transform(), &tb = b.transform();
    const Vec3 pa = ta.local_position(), pb = tb.local_position(), sa = ta.local_scale(), sb = tb.local_scale();
    const Quat ra = ta.local_rotation(), rb = tb.local_rotation();
    // Bytes are compared because == would take -0.0 and 0.0 for equal, and a replay should give
    // back the same bits.
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0);
    EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
    EXPECT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0);
    // Equal sizes are needed before both lists are indexed. A failed ASSERT leaves this call only,
    // so the comparison goes on with sibling objects.
    ASSERT_EQ(a.components().size(), b.components().size());
    for (size_t i = 0; i < a.components().size(); ++i) {
        Component &ca = *a.components()[i], &cb = *b.components()[i];
        EXPECT_STREQ(ca.class_name(), cb.class_name());
        EXPECT_EQ(ca.awoken(), cb.awoken());
        EXPECT_EQ(ca.enabled(), cb.enabled());
        std::vector<unsigned char> fa, fb;
        // record turns the fields into bytes, so one comparison covers them. It must succeed on
        // both sides, or two empty buffers would pass as equal.
        EXPECT_TRUE(FieldSnapshot::record(ca, fa));
        EXPECT_TRUE(FieldSnapshot::record(cb, fb));
        EXPECT_EQ(fa, fb) << ca.class_name();
    }
    ASSERT_EQ(a.child_count(), b.child_count());
    for (size_t i = 0; i < a.child_count(); ++i) expect_same_copy(a.child(i), b.child(i));
}

}  // namespace

// The first copy is built from the JSON; later ones replay its built form and
// must come out the same, nested prefabs, overrides and renames included.
TEST_F(SceneFiles, LaterPrefabCopiesReplayTheFirstOneExactly) {
    // The label is too long for a string's usual inline buffer, so a replay that merely copied the
    // object's bytes would not give the copy its own text.
    write("prefabs/Wheel.json", R"({"name": "Wheel", "tag": "Round", "rotation": [0, 0, 90],
      "components": [{"class": "Sample", "label": "a label longer than a short string holds", "steps": [1, 2.5]}],
      "children": [{"name": "Hub", "scale": 0.3}]})");
    // Neither prefab sets a reference, since Car in the earlier test has one and gets no stored
    // build. Values like 0.1 and 0.3 have no exact binary form, so a pose or field worked out by
    // another route could show in the last bit.
    write("prefabs/Car.json", R"({"name": "Car", "position": [3, 0.1, 7], "rotation": [10, 90, 0.3], "scale": [1, 2, 1],
      "components": [{"class": "Sample", "count": 3, "speed": 0.1, "offset": [1, 2, 3], "tint": "#ff8000"}],
      "children": [
        {"prefab": "Wheel", "name": "Front", "position": [0, 0, 2], "active": false,
         "overrides": {"": {"Sample": {"flag": true, "enabled": false}}, "Hub": {"tag": "Cap", "rotation": [0, 33, 0],
                       "components": [{"class": "Sample", "label": "added"}]}}},
        {"prefab": "Wheel", "name": "Back", "tag": "Rear"},
        {"name": "Body", "active": false, "children": [{"name": "Seat", "components": [{"class": "Sample"}]}]}]})");
    write("scenes/First.json", R"({"objects": [{"name": "Road"}]})");
    open();
    ASSERT_TRUE(w->scenes().load_now("First"));
    GameObject* built = w->scenes().instantiate("Car");
    GameObject* replayed = w->scenes().instantiate("Car");
    ASSERT_NE(built, nullptr);
    ASSERT_NE(replayed, nullptr);
    ASSERT_NE(built, replayed);
    bool tried = false;
    // Without a stored build the second copy would have come from the JSON too, and comparing the
    // two would prove nothing about replaying.
    ASSERT_NE(w->scenes().content()->prefab_build("Car", tried), nullptr);  // the second copy replayed it
    expect_same_copy(*built, *replayed);
    // What the overrides set reached the replayed copy.
    auto* front = replayed->find_child("Front")->get_component<Sample>();
    EXPECT_TRUE(front->flag);
    EXPECT_FALSE(front->enabled());
    EXPECT_EQ(replayed->find_child("Front/Hub")->tag(), "Cap");
    EXPECT_EQ(replayed->find_child("Back")->get_component<Sample>()->steps, (std::vector<float>{1, 2.5f}));
    // Both copies get the same frame of play, so a component that the replay prepared differently
    // can show it here, after starting, even if the two matched before.
    w->frame(1.0f / 60);
    expect_same_copy(*built, *replayed);  // and they woke and started alike
    EXPECT_TRUE(replayed->get_component<Sample>()->started());
}
