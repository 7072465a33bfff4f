#include <gtest/gtest.h>

#include "platform/vehicle/gearbox.h"

using engine::Gearbox;

TEST(Gearbox, FollowsTheSelectorAndChangesByEngineSpeed) {
    Gearbox g;
    g.ratios = {3, 2, 1};
    g.final_drive = 4;
    g.reverse_ratio = 3;
    g.shift_up_rpm = 5000;
    g.shift_down_rpm = 2000;
    struct Step {
        int selector;
        float rpm;
        float seconds;  // held this long in 0.02 s steps
        int gear;       // afterwards
        bool shifting;
    } steps[] = {
        {0, 900, 0.1f, 0, false},     // neutral
        {1, 900, 0.02f, 1, false},    // drive engages first at once
        {1, 6000, 0.5f, 1, false},    // no change while it settles
        {1, 6000, 0.32f, 2, true},    // then up, with a moment without drive
        {1, 6000, 0.3f, 2, false},
        {1, 3000, 1.0f, 2, false},    // in the band: stays
        {1, 1500, 1.0f, 1, false},    // slow: back down
        {5, 1500, 0.1f, 1, false},    // anything above 1 is drive
        {-1, 800, 0.02f, -1, false},  // reverse at once
        {-1, 9000, 1.0f, -1, false},  // one reverse gear only
        {0, 800, 0.02f, 0, false},
    };
    for (const Step& s : steps) {
        const int n = static_cast<int>(s.seconds / 0.02f + 0.5f);
        for (int i = 0; i < n; ++i) g.update(s.selector, s.rpm, 0.02f);
        EXPECT_EQ(g.gear(), s.gear) << "selector " << s.selector << " rpm " << s.rpm;
        EXPECT_EQ(g.shifting(), s.shifting) << "selector " << s.selector << " rpm " << s.rpm << " for " << s.seconds;
    }
}

TEST(Gearbox, RatioCarriesTheDirection) {
    Gearbox g;
    g.ratios = {3, 2};
    g.final_drive = 4;
    g.reverse_ratio = 2.5f;
    EXPECT_EQ(g.ratio(), 0);
    g.update(1, 1000, 0.02f);
    EXPECT_FLOAT_EQ(g.ratio(), 12);
    g.update(-1, 1000, 0.02f);
    EXPECT_FLOAT_EQ(g.ratio(), -10);
}
