#pragma once

namespace zep {

// The program's user-visible texts, keyed by their string ids. Null for an unknown id.
const char* loadString(int id);

}  // namespace zep
