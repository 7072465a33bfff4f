#pragma once
// Component-wise closeness of two vectors, each axis reported on its own.
#include <gtest/gtest.h>

#include "platform/core/math.h"

inline void expect_near(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
