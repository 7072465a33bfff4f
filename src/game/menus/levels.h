#pragma once
// One row of the level table of the level-table game's manager: a plain record
// in scene data, not a component.
#include <string>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"

struct Levels {
    std::string name;
    engine::Ref<engine::GameObject> level;    // holds the level's content
    engine::Ref<engine::GameObject> objects;  // holds the level's extra objects

    void describe(engine::Fields& f) {
        f.field("name", name);
        f.field("level", level);
        f.field("objects", objects);
    }
};
