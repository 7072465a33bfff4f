/*
 * Tests a cache that keeps generated pictures as files, one per name, each tied to a build key.
 * The fixture gives each test a scratch folder and counts how often a picture had to be made, so a
 * hit shows as an unchanged count and a miss as one more. The tests cover reuse, a changed key,
 * damaged files, a disabled cache, file naming and the per-player location.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/texture_disk_cache.h"
#include "tools/art/textures.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running at once apart. Tests within one process share the
// path, so TearDown must empty it. SetUp only names the folder and does not create it, which lets
// a test check that the cache never did.
class TextureDiskCacheFiles : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("texture_cache_" + std::to_string(::getpid())) / "textures";
    }
    void TearDown() override { fs::remove_all(folder.parent_path()); }

    // A picture with every byte different from its neighbour, so a shifted read shows.
    static art::Image picture(int w, int h) {
        // Neighbouring bytes differ by 7 modulo 256, and values repeat only after 256 bytes; the
        // largest picture here, 4x4, has 64.
        art::Image img(w, h);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 7 + 3);
        return img;
    }

    // Gets `name` through `cache`, counting how often the picture had to be made.
    std::optional<art::Image> get(const TextureDiskCache& cache, std::string_view name, const art::Image& made) {
        // The callback runs only when the cache asks for a picture, so makes counts misses.
        return cache.get(name, [&] {
            ++makes;
            return std::optional<art::Image>(made);
        });
    }

    std::string bytes_of(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write_bytes(const fs::path& file, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the cache next reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path folder;
    int makes = 0;
};

}  // namespace

TEST_F(TextureDiskCacheFiles, APictureIsMadeOnceAndReadBackByteForByte) {
    const TextureDiskCache cache(folder, "build-a");
    const art::Image made = picture(5, 3);
    const auto first = get(cache, "snow", made);
    // A second cache object shares nothing in memory with the first, so this picture has to come
    // from the file.
    const auto second = get(TextureDiskCache(folder, "build-a"), "snow", made);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(second->width, 5);
    EXPECT_EQ(second->height, 3);
    EXPECT_EQ(second->rgba, made.rgba);
    // No half-written files are left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TextureDiskCacheFiles, AGeneratedSurfaceComesBackAsTheGeneratorDrawsIt) {
    const TextureDiskCache cache(folder, "build-a");
    auto make = [] { return art::generate_texture("packed_snow"); };
    cache.get("packed_snow", make);
    // This maker yields nothing, so a picture here can only be the stored one.
    const auto kept = cache.get("packed_snow", [] { return std::optional<art::Image>(); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rgba, make()->rgba);
}

TEST_F(TextureDiskCacheFiles, AnotherBuildsPictureIsMadeAgainAndReplaced) {
    get(TextureDiskCache(folder, "build-a"), "wood", picture(4, 4));
    // The size differs as well as the bytes, so a stale 4x4 header would show too.
    const art::Image newer = picture(2, 6);
    const TextureDiskCache rebuilt(folder, "build-b");
    const auto got = get(rebuilt, "wood", newer);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rgba, newer.rgba);
    EXPECT_EQ(makes, 2);
    // The one file now holds the new build's picture.
    EXPECT_EQ(get(rebuilt, "wood", newer)->rgba, newer.rgba);
    EXPECT_EQ(makes, 2);
    // Still one file: the build key is not part of the file name, so a new build overwrites the
    // old picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TextureDiskCacheFiles, ADamagedFileIsMadeAgain) {
    const TextureDiskCache cache(folder, "build-a");
    const art::Image made = picture(4, 2);
    get(cache, "brick", made);
    const fs::path file = cache.file_for("brick");
    const std::string good = bytes_of(file);
    // The sum is 19, where the width starts; it holds only for a 7-character key and must follow
    // any change to the header.
    const size_t size_at = 4 + 4 + 4 + 7;  // magic, format, key length, "build-a"
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string huge = good;
    huge[size_at] = '\x7f';  // width 127: the pixels no longer fill it
    // Lowest byte first, these four bytes read as 2147483647, so width times height times 4 no
    // longer fits in 32 bits.
    std::string giant = good;
    giant.replace(size_at, 4, std::string("\xff\xff\xff\x7f", 4));  // a side no picture has
    const Case cases[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 6)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"not a texture file", "P6\n4 2\n255\n" + std::string(24, 'x')},
        {"a wider picture than its pixels", huge},
        {"an impossible size", giant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(file, c.bytes);
        // Reset for each case, so the count of 1 below belongs to this damage alone.
        makes = 0;
        const auto got = get(cache, "brick", made);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->rgba, made.rgba);
        EXPECT_EQ(makes, 1);
        // Comparing whole files also requires that the same picture and key are always written as
        // the same bytes.
        EXPECT_EQ(bytes_of(file), good);  // repaired
    }
}

TEST_F(TextureDiskCacheFiles, WithoutAFolderOrAKeyNothingIsKept) {
    // Both calls must run the maker in each case. The last cache has a usable folder but no key,
    // and even then the folder must not appear.
    for (const TextureDiskCache& cache : {TextureDiskCache(), TextureDiskCache("", "build-a"), TextureDiskCache(folder, "")}) {
        makes = 0;
        get(cache, "snow", picture(2, 2));
        get(cache, "snow", picture(2, 2));
        EXPECT_EQ(makes, 2);
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TextureDiskCacheFiles, ANameThatDrawsNothingLeavesNoFile) {
    const TextureDiskCache cache(folder, "build-a");
    EXPECT_FALSE(cache.get("no such texture", [] { return std::optional<art::Image>(); }));
    EXPECT_FALSE(fs::exists(cache.file_for("no such texture")));
}

TEST_F(TextureDiskCacheFiles, EveryNameIsOneFileInsideTheFolder) {
    const TextureDiskCache cache(folder, "build-a");
    // A slash becomes %2F and a space %20, while a leading dot gets a % in front: "../up" turns
    // into "%..%2Fup", which cannot climb out of the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"snow", "snow.tex"},
        {"icon_pause@64x64", "icon_pause@64x64.tex"},
        {"GamePlay/life box", "GamePlay%2Flife%20box.tex"},
        {"../up", "%..%2Fup.tex"},
        {"..", "%...tex"},
        {"", "%.tex"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache.file_for(name), folder / file);
    }
    // Names that differ only in an escaped character stay apart.
    EXPECT_NE(cache.file_for("a b"), cache.file_for("a%20b"));
}

TEST_F(TextureDiskCacheFiles, TheGamesCacheSitsInThePlayersCacheFolderKeyedByItsBuild) {
    const char* before = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because the pointer from getenv may not survive the setenv below.
    const std::string saved = before ? before : "";
    setenv("XDG_CACHE_HOME", folder.parent_path().c_str(), 1);
    const TextureDiskCache cache = TextureDiskCache::for_this_build();
    // A variable that was unset is removed again, not left empty. The path checked below must
    // therefore have been fixed when the cache was built.
    if (before) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    EXPECT_TRUE(cache.enabled()) << "this program was linked without a build id";
    EXPECT_EQ(cache.file_for("snow"), folder.parent_path() / "snowplow" / "textures" / "snow.tex");
}
