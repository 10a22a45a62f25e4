#pragma once

// What the fuzz targets share: how a broken promise ends the run (libFuzzer keeps the input
// that did it), writing an input to a file, and a scratch folder that goes when the run ends.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zep::fuzz {

// Reports `what` after `prefix` ("settings reader broke a promise") and aborts.
[[noreturn]] inline void fail(const char* prefix, const char* what) {
    std::fprintf(stderr, "%s: %s\n", prefix, what);
    std::abort();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes a fresh folder /tmp/zep-fuzz-NAME-XXXXXX, removed with all it holds when the process
// ends; aborts when it cannot be made. Call once per process.
inline std::filesystem::path scratchFolder(const char* name) {
    static std::filesystem::path folder;
    std::string pattern = std::string("/tmp/zep-fuzz-") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}

}  // namespace zep::fuzz
