#include "platform/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t permissions(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Sets the process umask for the guard's lifetime.
class UmaskGuard {
  public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

  private:
    mode_t old_;
};

// A settings file kept elsewhere and linked into the folder stays linked: the new content goes
// to the file the link names, wherever that is.
TEST(WriteFileAtomically, ALinkedFileIsWrittenThroughItsLink) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "folder";
    const fs::path elsewhere = dir.path() / "dotfiles";
    struct Case {
        const char* what;
        fs::path target;     // the real file
        fs::path linkValue;  // what the link says
    };
    const Case cases[] = {
        {"relative link in the same folder", folder / "real.csv", "real.csv"},
        {"absolute link into another folder", elsewhere / "kept.csv", elsewhere / "kept.csv"},
        {"relative link into another folder", elsewhere / "rel.csv", "../dotfiles/rel.csv"},
    };
    for (const Case& c : cases) {
        const fs::path link = folder / "CommSetting.csv";
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        fs::remove(link);
        dir.write(fs::relative(c.target, dir.path()).string(), "3,19200,0\n");
        fs::create_symlink(c.linkValue, link);

        ASSERT_TRUE(writeFileAtomically(link, "5,38400,0\n")) << c.what;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.what;
        EXPECT_EQ(fs::read_symlink(link), c.linkValue) << c.what;
        EXPECT_EQ(dir.read(fs::relative(c.target, dir.path()).string()), "5,38400,0\n") << c.what;
    }
    // No temporary file is left in either folder.
    EXPECT_EQ(listing(folder), (std::vector<std::string>{"CommSetting.csv", "real.csv"}));
    EXPECT_EQ(listing(elsewhere), (std::vector<std::string>{"kept.csv", "rel.csv"}));
}

// A link to nothing, or to a folder, is replaced by the file: the save still happens.
TEST(WriteFileAtomically, ALinkToNothingOrToAFolderIsReplacedByTheFile) {
    for (const char* target : {"gone/Window.txt", "folder"}) {
        SCOPED_TRACE(target);
        test::TempDir dir;
        fs::create_directories(dir.path() / "folder");
        const fs::path link = dir.path() / "Window.txt";
        fs::create_symlink(dir.path() / target, link);
        ASSERT_TRUE(writeFileAtomically(link, "zoom 150\n"));
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(dir.read("Window.txt"), "zoom 150\n");
        EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
    }
}

// A link someone else made is not followed: in a shared folder it could lead to any of the
// user's files. It is replaced, and the file it names stays as it was.
TEST(WriteFileAtomically, ALinkSomeoneElseMadeIsReplacedNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link another user owns";
    test::TempDir dir;
    const fs::path precious = dir.write("home/.profile", "keep me\n");
    const fs::path link = dir.path() / "shared" / "dump.json";
    fs::create_directories(link.parent_path());
    fs::create_symlink(precious, link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);

    ASSERT_TRUE(writeFileAtomically(link, "{}\n"));
    EXPECT_EQ(dir.read("home/.profile"), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(dir.read("shared/dump.json"), "{}\n");
}

// Replacing a file keeps the permissions its owner gave it; a new file gets the usual ones.
TEST(WriteFileAtomically, AReplacedFileKeepsItsPermissions) {
    test::TempDir dir;
    UmaskGuard mask(022);
    const fs::path kept = dir.write("private.csv", "old\n");
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(kept, "new\n"));
    EXPECT_EQ(dir.read("private.csv"), "new\n");
    EXPECT_EQ(permissions(kept), 0600u);

    const fs::path fresh = dir.path() / "fresh.csv";
    ASSERT_TRUE(writeFileAtomically(fresh, "new\n"));
    EXPECT_EQ(permissions(fresh), 0644u);
}

// Any name the file system takes can be written, up to the longest; the temporary file's name
// must not be what makes it too long.
TEST(WriteFileAtomically, TheLongestFileNameCanBeWritten) {
    test::TempDir dir;
    const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 8);
    for (const std::size_t length : {std::size_t{200}, static_cast<std::size_t>(nameMax)}) {
        const std::string name = std::string(length - 4, 'e') + ".pef";
        ASSERT_TRUE(writeFileAtomically(dir.path() / name, "100,-20,10\n")) << length;
        EXPECT_EQ(dir.read(name), "100,-20,10\n") << length;
        fs::remove(dir.path() / name);
        EXPECT_TRUE(listing(dir.path()).empty()) << length;
    }
}

}  // namespace
}  // namespace zep
