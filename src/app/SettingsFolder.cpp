/*
 * Picks and checks the settings folder. chooseSettingsFolder chooses purely from the option, the
 * current directory, the legacy-folder flag and the two environment values. prepareSettingsFolder
 * creates the folder and proves it writable with a throwaway file. useSettingsFolder gathers those
 * inputs from the process, registers the folder with setSettingsDirectory even when it cannot be
 * used, and builds the single message for the user.
 */
#include "app/SettingsFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/FileIo.h"

namespace zep {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "zep";

bool isAbsoluteVariable(const char* value) {
    return value != nullptr && value[0] == '/';
}

// A path short enough for a message box: the start and the end of a very long one.
std::string shownPath(const fs::path& dir) {
    const std::string& p = dir.native();
    constexpr std::size_t kHead = 60, kTail = 40;
    // Paths of up to 103 characters are shown whole; longer ones keep the first 60 and the last 40
    // around "...", which is 103 characters again.
    if (p.size() <= kHead + kTail + 3) return p;
    return p.substr(0, kHead) + "..." + p.substr(p.size() - kTail);
}

}  // namespace

SettingsFolderChoice chooseSettingsFolder(const std::optional<std::string>& configDirOption,
                                          const fs::path& cwd, bool legacyFolderExists,
                                          const char* xdgConfigHome, const char* home) {
    using Source = SettingsFolderChoice::Source;
    if (configDirOption) {
        const fs::path dir(*configDirOption);
        // A relative option is joined to cwd: "cfg" run in /home/u gives /home/u/cfg. If
        // current_path failed, cwd is empty and the path stays relative.
        return {Source::CommandLine, dir.is_absolute() ? dir : cwd / dir};
    }
    if (legacyFolderExists) return {Source::CurrentDirectory, cwd / kCommoDir};
    // Relative values are to be ignored: they would depend on where the program was started.
    if (isAbsoluteVariable(xdgConfigHome)) {
        return {Source::ConfigHome, fs::path(xdgConfigHome) / kFolderName};
    }
    if (isAbsoluteVariable(home)) {
        return {Source::ConfigHome, fs::path(home) / ".config" / kFolderName};
    }
    return {};
}

std::string prepareSettingsFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return std::strerror(ENOTDIR);
    // A folder can be there but read-only: find out now, not at the first save.
    const fs::path probe = dir / (".zep-write-test." + std::to_string(::getpid()));
    // O_EXCL, with the process id in the name, keeps the probe from opening a file that is already
    // there; the probe is removed at once.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string useSettingsFolder(const std::optional<std::string>& configDirOption) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // The legacy folder counts only when the current directory could be read.
    const bool legacy = !ec && fs::is_directory(cwd / kCommoDir, ec);
    const SettingsFolderChoice choice = chooseSettingsFolder(
        configDirOption, cwd, legacy, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    // The folder is registered even when it is empty or unusable; the returned message tells the
    // user that this run saves nothing.
    setSettingsDirectory(choice.dir);
    if (choice.dir.empty()) {
        return "No folder for the settings: neither XDG_CONFIG_HOME nor HOME is set.\n"
               "The program runs with default settings and saves nothing in this run.";
    }
    const std::string problem = prepareSettingsFolder(choice.dir);
    if (problem.empty()) return {};
    return "The settings folder " + shownPath(choice.dir) + " cannot be used: " + problem +
           ".\nThe program uses default settings where it cannot read them and saves nothing in "
           "this run.";
}

}  // namespace zep
