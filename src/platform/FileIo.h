#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zep {

// The settings folder of older setups, under the current directory.
inline constexpr const char* kCommoDir = "CommoFiles";

// Makes `dir` the settings folder for the rest of the run; an empty path means none (reads
// and writes of settings files then fail). Until this is called the folder is
// current directory / "CommoFiles".
void setSettingsDirectory(const std::filesystem::path& dir);
// Back to the default: current directory / "CommoFiles".
void resetSettingsDirectory();

// settings folder / fileName; nullopt when there is no settings folder, the current directory
// is unknown, or the path would reach the platform's path limit (PATH_MAX).
std::optional<std::filesystem::path> commoFilePath(const std::string& fileName);

// Replaces fileName in the settings folder with `content` through writeFileAtomically,
// creating the folder when needed. False on any failure; the old file is then left as it was.
bool writeCommoFile(const std::string& fileName, const std::string& content);

// Replaces `path` with `content` without ever leaving a half-written file: writes a temporary
// file in the same directory, flushes it to disk and renames it over the old one. When `path` is
// a symbolic link of the user's own that leads to a file, that file is replaced and the link
// stays; a replaced file keeps its permissions. False on any failure (errno then says why); the
// old file is then untouched and no temporary file is left behind.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& content);

// Reads the whole file into `out`. False when it cannot be opened or read, or is larger than
// maxBytes.
bool readFileWhole(const std::filesystem::path& path, std::string& out, std::size_t maxBytes);

}  // namespace zep
