#pragma once

#include <string>

namespace zep {

// The radio state as one JSON object: every state-store field under its own name (arrays as
// arrays, "pe" nested [set][band][kind], the offsets as numbers, "km_text" as five strings),
// "menu" with the 149 menu values in menu order, and "link" with the link state's words.
std::string stateDumpJson();

// Writes stateDumpJson() to `path` whole (through a temporary file). False on failure.
bool writeStateDump(const std::string& path);

}  // namespace zep
