#include <gtest/gtest.h>

#include "platform/core/engine_assert.h"

// The tests build with the asserts on (a Release build leaves them out): a
// broken invariant stops the run and says where and what.
#ifdef SNOWPLOW_ASSERTS
TEST(EngineAssertDeathTest, ABrokenInvariantAbortsNamingFileLineAndWhatMustHold) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int wheels = 3;
    EXPECT_DEATH(ENGINE_ASSERT(wheels == 4, "a car has four wheels"),
                 "engine_assert_test\\.cpp:[0-9]+: engine assert failed: a car has four wheels \\(wheels == 4\\)");
}

TEST(EngineAssert, AHoldingInvariantEvaluatesItsConditionOnce) {
    int evaluated = 0;
    ENGINE_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}
#endif
