#pragma once
// A fresh private folder (0700) under the system's temporary folder, removed
// with everything in it when the object goes or remove() is called. A
// scenario without --data-dir keeps its progress here, so a script's
// `pref int unlockLevel 19` never reaches the player's real progress.
#include <filesystem>
#include <string>

namespace app {

class TemporaryFolder {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder() { remove(); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Makes "$TMPDIR/<prefix>-XXXXXX" (TMPDIR, else /tmp). False with a
    // one-line reason when it cannot.
    bool create(const std::string& prefix, std::string& error);
    void remove();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace app
