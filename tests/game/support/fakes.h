#pragma once
// Stand-ins for widgets and sound sources in game tests: a text widget and a
// sound object that counts its plays.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/probes.h"

class FakeText : public engine::Behaviour, public engine::TextDisplay {
    ENGINE_COMPONENT(FakeText)
public:
    std::string text;
    void describe(engine::Fields& f) override {
        Behaviour::describe(f);
        f.field("text", text);
    }
    std::string displayed_text() const override { return text; }
};

class FakeSound : public engine::Behaviour {
    ENGINE_COMPONENT(FakeSound)
public:
    int plays = 0;
    void describe(engine::Fields& f) override {
        Behaviour::describe(f);
        f.method("Play", &FakeSound::Play);
    }
    void Play() { ++plays; }
};
