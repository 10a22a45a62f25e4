#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zep {

// Replaces `path` with `content` without ever leaving a half-written file: writes a temporary
// file in the same directory, flushes it to disk and renames it over the old one. False on any
// failure; the old file is then untouched and no temporary file is left behind.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& content);

// Reads the whole file into `out`. False when it cannot be opened or read, or is larger than
// maxBytes.
bool readFileWhole(const std::filesystem::path& path, std::string& out, std::size_t maxBytes);

}  // namespace zep
