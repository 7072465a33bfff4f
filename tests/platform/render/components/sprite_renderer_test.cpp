// Sprite renderers without a window: sizes and bounds from the picture, the
// shown rectangle and flips as uv transforms, shared materials.
#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Sprites : public ::testing::Test {
protected:
    // The texture name also decides the size, since no test file is loaded here: the pixel sizes
    // noted beside the calls are the basis of the numbers that follow.
    SpriteRenderer& sprite(const char* name, const char* texture) {
        auto& s = w->create_object(name).add_component<SpriteRenderer>();
        s.set_sprite(texture);
        return s;
    }
    TestWorld w;
};

}  // namespace

TEST_F(Sprites, SizeAndBoundsComeFromThePictureAndTheTransform) {
    SpriteRenderer& icon = sprite("Pause", "icon_pause");  // 128 x 128 pixels
    EXPECT_EQ(icon.sprite_rect(), (Rect{0, 0, 128, 128}));
    // The default is 100 pixels to a unit, so 128 pixels make 1.28 units.
    EXPECT_NEAR(icon.world_size().x, 1.28f, 1e-5f);
    icon.transform().set_position({1, 2, 3});
    icon.transform().set_local_scale({2, 1, 1});
    Bounds b = icon.bounds();
    // Bounds include the object's scale: 1.28 doubled is 2.56 in x, while y keeps its 1.28. The
    // quad is flat, so it has no depth until it is turned.
    EXPECT_NEAR(b.size().x, 2.56f, 1e-4f);
    EXPECT_NEAR(b.size().y, 1.28f, 1e-4f);
    EXPECT_NEAR(b.size().z, 0, 1e-5f);
    EXPECT_NEAR(b.center().y, 2, 1e-5f);

    // Turned about y, the quad's width runs along z.
    icon.transform().set_euler_angles({0, 90, 0});
    b = icon.bounds();
    EXPECT_NEAR(b.size().z, 2.56f, 1e-4f);
    EXPECT_NEAR(b.size().x, 0, 1e-4f);

    SpriteRenderer& card = sprite("Life", "life_box");  // 256 x 96
    card.set_pixels_per_unit(32);
    // 256 / 32 = 8 and 96 / 32 = 3.
    EXPECT_NEAR(card.world_size().x, 8, 1e-5f);
    EXPECT_NEAR(card.world_size().y, 3, 1e-5f);
    // A size set by hand takes over from the one worked out from pixels.
    card.set_size({4, 1});
    EXPECT_EQ(card.world_size(), Vec2(4, 1));
}

TEST_F(Sprites, RectangleAndFlipsPickThePartOfThePictureShown) {
    SpriteRenderer& s = sprite("Siren", "siren-on");  // 256 x 128
    // The rectangle is x, y, width, height in pixels. Divided by the 256 x 128 picture it gives a
    // tiling of 128/256 and 64/128, both 0.5, and an offset of 64/256 and 32/128, both 0.25.
    s.set_sprite_rect({64, 32, 128, 64});
    s.sorting_order = 4;
    DrawItem item;
    ASSERT_TRUE(s.draw_item(item));
    EXPECT_EQ(item.material->tiling, Vec2(0.5f, 0.5f));
    EXPECT_EQ(item.material->offset, Vec2(0.25f, 0.25f));
    EXPECT_TRUE(item.material->transparent);
    EXPECT_EQ(item.sorting_order, 4);
    EXPECT_NEAR(item.model[0][0], 1.28f, 1e-5f);  // the quad scaled to the rectangle's world size
    EXPECT_NEAR(item.model[1][1], 0.64f, 1e-5f);

    s.set_flip(true, false);
    ASSERT_TRUE(s.draw_item(item));
    EXPECT_EQ(item.material->tiling, Vec2(-0.5f, 0.5f));
    // A flip makes the tiling negative and starts from the other edge: 0.25 + 0.5 = 0.75. The u
    // coordinate then runs from 0.75 down to 0.25, the same part of the picture mirrored. The y
    // values stay as they were.
    EXPECT_EQ(item.material->offset, Vec2(0.75f, 0.25f));

    // A new sprite shows the whole of its picture.
    s.set_sprite("siren-off");
    EXPECT_EQ(s.sprite_rect(), (Rect{0, 0, 256, 128}));
}

TEST_F(Sprites, EqualSpritesShareAMaterialAndBadNamesWarnOnce) {
    SpriteRenderer& a = sprite("A", "icon_play");
    SpriteRenderer& b = sprite("B", "icon_play");
    SpriteRenderer& c = sprite("C", "icon_play");
    c.set_color({0, 1, 0, 1});
    DrawItem ia, ib, ic;
    // All three are drawn before the pointers are compared, and the assertion stops the test if
    // one of them left its item unfilled. C differs in colour alone, which is enough for a
    // material of its own.
    ASSERT_TRUE(a.draw_item(ia) && b.draw_item(ib) && c.draw_item(ic));
    EXPECT_EQ(ia.material, ib.material);
    EXPECT_NE(ia.material, ic.material);
    EXPECT_EQ(ia.mesh, &w->system<RenderSystem>().sprite_quad());

    SpriteRenderer& lost = sprite("Lost", "no_such_sprite");
    DrawItem il;
    ASSERT_TRUE(lost.draw_item(il));
    // The colour change falls between two draws so that the material has to be worked out again.
    // The bad name is met a second time and must not be reported again.
    lost.set_color({1, 0, 0, 1});
    ASSERT_TRUE(lost.draw_item(il));
    EXPECT_EQ(il.material->image, w->system<RenderSystem>().missing_texture());
    // With no picture to take pixels from, the sprite falls back to one unit square, so it still
    // covers an area and shows the missing texture.
    EXPECT_EQ(lost.world_size(), Vec2(1, 1));
    int warnings = 0;
    for (const std::string& line : w.log())
        warnings += line.find("SpriteRenderer on 'Lost': sprite 'no_such_sprite'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(Sprites, SceneFields) {
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Button", "components": [{"class": "SpriteRenderer",
        "sprite": "icon_home", "color": "#ff0000", "sprite_rect": [0, 0, 64, 128], "pixels_per_unit": 64,
        "flip_y": true, "sorting_order": 2, "layer": 5}]}]})"));
    SpriteRenderer& s = *w.object("Button").get_component<SpriteRenderer>();
    EXPECT_EQ(s.sprite_rect(), (Rect{0, 0, 64, 128}));
    // 64 / 64 = 1 and 128 / 64 = 2: the rectangle sets the size here, not the whole picture.
    EXPECT_EQ(s.world_size(), Vec2(1, 2));
    DrawItem item;
    ASSERT_TRUE(s.draw_item(item));
    EXPECT_EQ(item.material->color, (Color{1, 0, 0, 1}));
    // Half of the 128 pixel width is shown, and the full height turned over, hence 0.5 and -1.
    EXPECT_EQ(item.material->tiling, Vec2(0.5f, -1));
    // Layer 5 as a bit: 1 << 5 = 32.
    EXPECT_EQ(item.layer, 32u);
    EXPECT_EQ(item.sorting_order, 2);
}
