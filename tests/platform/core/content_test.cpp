#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/content.h"

using namespace engine;

namespace fs = std::filesystem;

TEST(ReadTextFile, ReadsWholeFilesByteForByte) {
    const fs::path dir = fs::temp_directory_path() / ("read-text-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i * 7);  // NUL bytes and all
    const std::string sizes[] = {"", "x", std::string(4095, 'a'), std::string(4096, 'b'), binary};
    for (const std::string& text : sizes) {
        const fs::path file = dir / "f.json";
        std::ofstream(file, std::ios::binary) << text;
        std::string got = "stale";
        EXPECT_TRUE(read_text_file(file, got)) << text.size();
        EXPECT_EQ(got, text) << text.size();
    }
    // Files the system reports as empty can still hold text.
    std::string status;
    EXPECT_TRUE(read_text_file("/proc/self/status", status));
    EXPECT_NE(status.find("Pid:"), std::string::npos);
    std::string missing = "kept";
    EXPECT_FALSE(read_text_file(dir / "missing.json", missing));
    // A read that fails is a failure, not an empty file (a folder opens but cannot be read).
    EXPECT_FALSE(read_text_file(dir, missing));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(missing, "kept");
    fs::remove_all(dir);
}
