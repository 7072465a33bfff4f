#pragma once
// How the settings file is kept on disk: read whole, written atomically
// through a fresh temporary file, a bad copy kept aside under a numbered name,
// and symbolic links followed to where the data is. Never replaces a file it
// did not mean to, never writes through a link.
#include <filesystem>
#include <string>

namespace engine::settings_file {

// False with the reason (from errno) when it cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& text, std::string& reason);

// Moves `file` (or, with `keep_original`, copies it) to the first free
// "<file>.corrupt-N" without ever replacing an existing file. Empty path when
// it could not be done.
std::filesystem::path keep_aside(const std::filesystem::path& file, bool keep_original);

// Temporary files a killed run left behind next to `file`. Those of a live
// process (another game saving at this moment) are left alone.
void remove_stale_temp_files(const std::filesystem::path& file);

// Writes `text` to a new temporary file (0600), syncs it and renames it over
// `file`, so a crash leaves either the old or the new file whole. False with
// the reason otherwise, and nothing left behind.
bool write_atomically(const std::filesystem::path& file, const std::string& text, std::string& reason);

// Where the data of `file` is: the file itself, or what its chain of links
// ends at, even when nothing is there yet. False (with `reason`) for a loop.
bool follow_links(const std::filesystem::path& file, std::filesystem::path& target, std::string& reason);

}  // namespace engine::settings_file
