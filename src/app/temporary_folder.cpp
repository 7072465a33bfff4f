/*
 * Owns at most one folder at a time; an empty path_ means there is none, so remove() can be called
 * repeatedly.
 */
#include "app/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

bool TemporaryFolder::create(const std::string& prefix, std::string& error) {
    remove();
    const char* tmp = std::getenv("TMPDIR");
    // An unset, empty or relative TMPDIR falls back to /tmp.
    const fs::path base = tmp && *tmp && fs::path(tmp).is_absolute() ? fs::path(tmp) : fs::path("/tmp");
    std::string name = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp makes it 0700 and never reuses a name that is there.
    if (!::mkdtemp(name.data())) {
        error = "cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    path_ = name;
    return true;
}

void TemporaryFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code form does not throw on filesystem errors, which matters because the
    // destructor comes through here.
    fs::remove_all(path_, ec);
    path_.clear();
}

}  // namespace app
