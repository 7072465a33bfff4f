#include <gtest/gtest.h>

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/message_on_enable.h"

using namespace engine;

TEST(ClassRegistry, CreatesByExactNameOnly) {
    // Scene data names classes through views into the parsed text: no NUL
    // ends them and neighbouring text must not count.
    const std::string text = "\"MessageOnEnable\",";
    const std::string_view inside(text.data() + 1, 15);
    const ClassRegistry& registry = ClassRegistry::instance();
    ASSERT_TRUE(registry.has(inside));
    const auto made = registry.create(inside);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->class_name(), "MessageOnEnable");

    for (const char* near_miss : {"messageOnEnable", "MessageOnEnabl", "MessageOnEnables", "", "\"MessageOnEnable\""})
        EXPECT_EQ(registry.create(near_miss), nullptr) << near_miss;
}

TEST(ClassRegistry, NamesListEveryClassSorted) {
    ClassRegistry registry;
    registry.add("Zed", [] { return std::make_unique<MessageOnEnable>(); });
    registry.add("Alpha", [] { return std::make_unique<MessageOnEnable>(); });
    registry.add("Mid", [] { return std::make_unique<MessageOnEnable>(); });
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Alpha", "Mid", "Zed"}));
    EXPECT_TRUE(registry.has("Mid"));
    EXPECT_FALSE(registry.has("MessageOnEnable"));  // only what this registry was given
}
