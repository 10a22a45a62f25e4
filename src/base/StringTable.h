#pragma once

namespace zep {

// The program's user-visible texts, keyed by their string ids. Null for an unknown id.
const char* loadString(int id);

// The title of the main window and of every message box.
inline constexpr const char* kProgramTitle = "ZEP for Orvane";

}  // namespace zep
