#include <gtest/gtest.h>

#include <sys/stat.h>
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

// What is not a plain file, or is too large, is refused at once and unread:
// a FIFO would wait for a writer forever and a device may never end.
TEST(ReadTextFile, RefusesFilesThatNeverEndNeverArriveOrAreTooLarge) {
    const fs::path dir = fs::temp_directory_path() / ("read-refuse-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "endless.json");
    fs::create_symlink("/dev/null", dir / "null.json");
    std::ofstream(dir / "over.json").close();
    fs::resize_file(dir / "over.json", kMaxFileBytes + 1);  // sparse: no disk
    struct Case {
        const char* file;
        int err;
        const char* why;
    };
    const Case cases[] = {
        {"fifo.json", EINVAL, "is a FIFO, not a regular file"},
        {"endless.json", EINVAL, "is a character device, not a regular file"},
        {"null.json", EINVAL, "is a character device, not a regular file"},
        {"over.json", EFBIG, "is 65 MB, over the 64 MB limit of one file"},
        {"missing.json", ENOENT, "cannot be opened: No such file or directory"},
        {".", EISDIR, "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        std::string text = "kept", why;
        EXPECT_FALSE(read_text_file(dir / c.file, text, &why)) << c.file;
        EXPECT_EQ(errno, c.err) << c.file;
        EXPECT_EQ(why, c.why) << c.file;
        EXPECT_EQ(text, "kept") << c.file;
    }
    // The cap itself still reads.
    fs::resize_file(dir / "over.json", kMaxFileBytes);
    std::string text;
    EXPECT_TRUE(read_text_file(dir / "over.json", text));
    EXPECT_EQ(text.size(), kMaxFileBytes);
    fs::remove_all(dir);
}

// Every name a game's files are found by stays inside the game's folder.
TEST(Content, NamesThatLeadOutOfTheGamesFolderFindNoFile) {
    const fs::path dir = fs::temp_directory_path() / ("content-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << R"({"scenes": ["Main", "Menus/Options"]})";
    Content content;
    std::string why;
    ASSERT_TRUE(content.open(dir, why)) << why;
    EXPECT_EQ(content.scene_path("Menus/Options"), dir / "scenes" / "Menus/Options.json");
    EXPECT_EQ(content.file_path("anim/Far.json"), dir / "anim/Far.json");
    for (const char* bad : {"../outside", "/etc/passwd", "anim/../../x", "a\\b", "", "./x"}) {
        EXPECT_TRUE(content.scene_path(bad).empty()) << bad;
        EXPECT_TRUE(content.prefab_path(bad).empty()) << bad;
        EXPECT_TRUE(content.file_path(bad).empty()) << bad;
    }
    fs::remove_all(dir);
}

TEST(Content, PrefabDocumentsAreReadOnceAndFailuresAreNotKept) {
    const fs::path dir = fs::temp_directory_path() / ("content-prefabs-" + std::to_string(::getpid()));
    fs::create_directories(dir / "prefabs" / "Cars");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Main"]})";
    std::ofstream(dir / "prefabs" / "Cars" / "Van.json") << R"({"name": "Van"})";
    Content content;
    std::string why;
    ASSERT_TRUE(content.open(dir, why)) << why;

    const Content::PrefabDocument first = content.prefab_document("Cars/Van", why);
    ASSERT_NE(first.doc, nullptr) << why;
    EXPECT_EQ(*first.file, (dir / "prefabs" / "Cars/Van.json").string());
    ASSERT_NE(first.doc->find("name"), nullptr);
    EXPECT_EQ(first.doc->find("name")->string, "Van");
    // Later copies share the one document and file name, even after the file changed.
    std::ofstream(dir / "prefabs" / "Cars" / "Van.json") << R"({"name": "Changed"})";
    const std::string name = "Cars/Van and more";
    const Content::PrefabDocument again = content.prefab_document(std::string_view(name).substr(0, 8), why);
    EXPECT_EQ(again.doc, first.doc);
    EXPECT_EQ(again.file, first.file);

    // A missing prefab says which file, every time it is asked for, and is
    // found once it exists.
    for (int attempt = 0; attempt < 2; ++attempt) {
        why.clear();
        EXPECT_EQ(content.prefab_document("Truck", why).doc, nullptr);
        EXPECT_NE(why.find((dir / "prefabs" / "Truck.json").string()), std::string::npos) << why;
    }
    std::ofstream(dir / "prefabs" / "Truck.json") << R"({"name": "Truck"})";
    EXPECT_NE(content.prefab_document("Truck", why).doc, nullptr) << why;
    fs::remove_all(dir);
}
