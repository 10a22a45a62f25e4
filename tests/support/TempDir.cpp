/*
 * Creates a uniquely named scratch directory with mkdtemp and removes it recursively on
 * destruction, ignoring errors; write and read take names relative to it. CurrentDirGuard saves
 * the working directory and restores it when destroyed.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zep::test {

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "zep-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so a mutable string is needed.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened yields an empty string.
    ss << in.rdbuf();
    return ss.str();
}

CurrentDirGuard::CurrentDirGuard(const std::filesystem::path& dir)
    : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentDirGuard::~CurrentDirGuard() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

}  // namespace zep::test
