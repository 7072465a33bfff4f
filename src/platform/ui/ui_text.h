#pragma once
// A line or block of text in the object's rectangle. Scenarios and the game
// read it through TextDisplay and set it through the "text" field.
#include <string>

#include "platform/core/probes.h"
#include "platform/ui/text_align.h"
#include "platform/ui/ui_graphic.h"

namespace engine {

class UiText : public UiGraphic, public TextDisplay {
    ENGINE_COMPONENT(UiText)
public:
    UiText() { raycast_target = false; }  // labels let the pointer through to what they sit on

    std::string text;
    float font_size = 24;                  // design pixels, 1..512
    std::string alignment = "upper_left";  // see text_align.h
    bool bold = false;
    bool wrap = false;                     // break lines at spaces to fit the width

    void describe(Fields& f) override;
    void start() override;
    void draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) override;
    std::string displayed_text() const override { return text; }

    void set_text(std::string value) { text = std::move(value); }
    // upper_left when `alignment` is not a known name.
    TextAlign align() const;
};

}  // namespace engine
