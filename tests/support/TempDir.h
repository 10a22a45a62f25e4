#pragma once

#include <filesystem>
#include <string>

namespace zep::test {

// A fresh directory under the system temp directory, removed with its contents at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `content` to `name` inside the directory (creating parent folders).
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

// Makes `dir` the current directory for the guard's lifetime.
class CurrentDirGuard {
  public:
    explicit CurrentDirGuard(const std::filesystem::path& dir);
    ~CurrentDirGuard();
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

  private:
    std::filesystem::path old_;
};

}  // namespace zep::test
