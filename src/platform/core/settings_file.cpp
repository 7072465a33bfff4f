#include "platform/core/settings_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/core/content.h"
#include "platform/core/settings.h"

namespace engine::settings_file {
namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

fs::path numbered_aside(const fs::path& file, int n) {
    fs::path p = file;
    p += ".corrupt-" + std::to_string(n);
    return p;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void sync_folder(const fs::path& folder) {
    // Makes the rename itself durable; a failure here loses nothing already written.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "<file>.tmp-<pid>-<n>": a name of this process's own, never reused by it,
// so a file or link left at any earlier temporary name is never written.
fs::path temp_name(const fs::path& file) {
    static std::atomic<unsigned> next{0};
    fs::path tmp = file;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
    return tmp;
}

// The pid in a temporary name of `file`, or 0 when `name` is not one.
pid_t temp_owner(const std::string& name, const std::string& file_name) {
    const std::string prefix = file_name + ".tmp-";
    if (!name.starts_with(prefix)) return 0;
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || dash > prefix.size() + 9) return 0;
    pid_t pid = 0;
    for (size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Opens a new temporary file for `file`, exclusively: never an existing file,
// never through a link. Only the player can read it, whatever the umask.
int create_temp_file(const fs::path& file, fs::path& tmp, std::string& reason) {
    for (int n = 0; n < kMaxSettingsTempNames; ++n) {
        tmp = temp_name(file);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && ::fchmod(fd, 0600) == 0) return fd;
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
        }
        if (err != EEXIST) {
            reason = "cannot create " + tmp.string() + ": " + errno_text(err);
            return -1;
        }
    }
    reason = "cannot create a temporary file next to it: " + std::to_string(kMaxSettingsTempNames) +
             " names were taken";
    return -1;
}

}  // namespace

bool read_whole_file(const fs::path& path, std::string& text, std::string& reason) {
    if (!read_text_file(path, text)) {
        reason = "cannot open it: " + errno_text(errno);
        return false;
    }
    return true;
}

// link() refuses to replace a file; rename() and a copy are the fallbacks for
// file systems without hard links. A hard link is a copy here because saves
// replace the file with a new one.
fs::path keep_aside(const fs::path& file, bool keep_original) {
    for (int n = 1; n <= kMaxSettingsKeptAside; ++n) {
        fs::path candidate = numbered_aside(file, n);
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            if (!keep_original) ::unlink(file.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (fs::exists(candidate, ec) || ec) continue;
        if (keep_original) return fs::copy_file(file, candidate, ec) ? candidate : fs::path();
        if (::rename(file.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

void remove_stale_temp_files(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string file_name = file.filename().string();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const pid_t pid = temp_owner(entry.path().filename().string(), file_name);
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM) continue;
        ::unlink(entry.path().c_str());  // a link goes, never what it points at
    }
}

bool write_atomically(const fs::path& file, const std::string& text, std::string& reason) {
    fs::path tmp;
    const int fd = create_temp_file(file, tmp, reason);
    if (fd < 0) return false;
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        reason = errno_text(err);
        return false;
    }
    sync_folder(file.parent_path());
    return true;
}

bool follow_links(const fs::path& file, fs::path& target, std::string& reason) {
    fs::path p = file;
    for (int hops = 0; hops <= kMaxSettingsLinks; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            target = p;
            return true;
        }
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            reason = "cannot read the link " + p.string() + ": " + ec.message();
            return false;
        }
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    reason = "more than " + std::to_string(kMaxSettingsLinks) + " symbolic links in a row";
    return false;
}

}  // namespace engine::settings_file
