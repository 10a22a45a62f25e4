#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zep {

// The folder the settings files are kept in, and where it came from.
struct SettingsFolderChoice {
    enum class Source { CommandLine, CurrentDirectory, ConfigHome, None };
    Source source = Source::None;
    std::filesystem::path dir;  // absolute; empty with Source::None
};

// Picks the settings folder: --config-dir when given (relative to `cwd`); else "CommoFiles" in
// the current directory when it is there (`legacyFolderExists`), so older setups keep working;
// else $XDG_CONFIG_HOME/zep, or $HOME/.config/zep when XDG_CONFIG_HOME is unset, empty or
// relative. None when not even HOME names an absolute folder.
SettingsFolderChoice chooseSettingsFolder(const std::optional<std::string>& configDirOption,
                                          const std::filesystem::path& cwd, bool legacyFolderExists,
                                          const char* xdgConfigHome, const char* home);

// Makes `dir` ready for the settings files: creates it (and its parents) when missing and
// checks that a file can be created in it. "" when it can be used; otherwise the reason, in
// the system's words ("Permission denied", "Not a directory", "File name too long").
std::string prepareSettingsFolder(const std::filesystem::path& dir);

// Chooses and prepares the settings folder for this run and makes it the one the settings
// files are read from and written to. Returns "" when all is well, or the one message for the
// user: the folder could not be used, so the program uses default settings where it cannot
// read them, and its saves fail (atomically: no file is ever left half-written).
std::string useSettingsFolder(const std::optional<std::string>& configDirOption);

}  // namespace zep
