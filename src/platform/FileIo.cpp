#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace zep {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file a write replaces. A symbolic link is followed, so that a file kept elsewhere and
// linked into the folder stays linked and gets the new content. Only links of the user's own
// that end at a file are followed: a link that leads nowhere is replaced by the file itself, and
// so is one someone else made (in a shared folder such as /tmp it could point at any of the
// user's files).
fs::path replacedFile(const fs::path& path) {
    constexpr int kMaxLinks = 40;
    fs::path at = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) return path;
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? at : path;
        if (st.st_uid != ::geteuid()) return path;
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) return path;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return path;
}

}  // namespace

namespace {

struct SettingsDirectory {
    std::mutex mutex;
    bool chosen = false;
    fs::path dir;
};

SettingsDirectory& settingsDirectory() {
    static SettingsDirectory s;
    return s;
}

}  // namespace

void setSettingsDirectory(const fs::path& dir) {
    SettingsDirectory& s = settingsDirectory();
    std::lock_guard lock(s.mutex);
    s.chosen = true;
    s.dir = dir;
}

void resetSettingsDirectory() {
    SettingsDirectory& s = settingsDirectory();
    std::lock_guard lock(s.mutex);
    s.chosen = false;
    s.dir.clear();
}

std::optional<fs::path> commoFilePath(const std::string& fileName) {
    fs::path dir;
    {
        SettingsDirectory& s = settingsDirectory();
        std::lock_guard lock(s.mutex);
        if (s.chosen) {
            if (s.dir.empty()) return std::nullopt;
            dir = s.dir;
        }
    }
    if (dir.empty() || dir.is_relative()) {
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        if (ec) return std::nullopt;
        dir = dir.empty() ? cwd / kCommoDir : cwd / dir;
    }
    fs::path p = dir / fileName;
    if (p.native().size() >= static_cast<std::size_t>(PATH_MAX)) return std::nullopt;
    return p;
}

bool writeCommoFile(const std::string& fileName, const std::string& content) {
    const auto path = commoFilePath(fileName);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec || !fs::is_directory(path->parent_path(), ec)) return false;
    return writeFileAtomically(*path, content);
}

bool writeFileAtomically(const fs::path& requested, const std::string& content) {
    constexpr std::size_t kTempNameStem = 64;
    static std::atomic<unsigned> serial{0};
    const fs::path path = replacedFile(requested);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // Only the start of the name, so that a name as long as the file system allows still
        // leaves room for the temporary one's additions.
        tmp =
            dir / ("." + path.filename().string().substr(0, kTempNameStem) + "." +
                   std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1)) + ".tmp");
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The new file takes the old one's permissions, so that a file its owner made private stays
    // private. A file system without Unix permissions may refuse; the write goes on.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        (void)::fchmod(fd, old.st_mode & 0777);
    }

    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int why = errno;
        ::unlink(tmp.c_str());
        errno = why;
        return false;
    }
    // Make the rename itself survive a crash.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool readFileWhole(const fs::path& path, std::string& out, std::size_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    char buf[8192];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0) {
            if (out.size() + n > maxBytes) {
                ok = false;
                break;
            }
            out.append(buf, n);
        }
        if (n < sizeof buf) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace zep
