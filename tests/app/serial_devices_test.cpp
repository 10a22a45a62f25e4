/*
 * Tests listSerialDevices on a fake device tree in a temporary directory. SetUp builds the device
 * nodes, by-id links and sysfs type files, and each test calls the function with that root and
 * checks the paths and labels it returns.
 */
#include "app/SerialDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zep {
namespace {

namespace fs = std::filesystem;

// A fake /dev and /sys: device nodes are links to /dev/null (a real character device), a
// regular file stands for a node that is not a device.
class SerialDevicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dev() / "serial" / "by-id");
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS1", "ttyS2",
                                 "ttyS10", "ttyUSBx", "tty0", "console"}) {
            fs::create_symlink("/dev/null", dev() / name);
        }
        // Regular files, a by-id link to a missing node, and ttyS1 with type 0 are all left out of
        // the result.
        dir_.write("dev/ttyUSB7", "not a device");
        fs::create_symlink("../../ttyUSB1", dev() / "serial" / "by-id" / "usb-Radio_Port-if00");
        fs::create_symlink("../../ttyUSB9", dev() / "serial" / "by-id" / "usb-Unplugged-if00");
        dir_.write("sys/class/tty/ttyS0/type", "4\n");
        dir_.write("sys/class/tty/ttyS1/type", "0\n");  // no UART behind it
        dir_.write("sys/class/tty/ttyS10/type", "4\n");
    }

    fs::path dev() const { return dir_.path() / "dev"; }
    std::string sys() const { return (dir_.path() / "sys").string(); }

    test::TempDir dir_;
};

TEST_F(SerialDevicesTest, ListsCharDevicesOnceInNaturalOrderByIdFirst) {
    const std::string root = dev().string();
    const auto found = listSerialDevices(root, sys());

    std::vector<std::string> paths;
    for (const auto& d : found)
        paths.push_back(d.path);
    const std::vector<std::string> expected = {
        root + "/serial/by-id/usb-Radio_Port-if00",
        root + "/ttyACM0",
        root + "/ttyS0",
        root + "/ttyS2",  // type unknown to us: kept
        root + "/ttyS10",
        root + "/ttyUSB0",
    };
    // ttyUSB1 appears only through its by-id link, and ttyS10 follows ttyS2 because digit runs
    // compare as numbers. ttyUSBx, tty0, console, ttyS1, ttyUSB7 and the unplugged link are
    // absent.
    EXPECT_EQ(paths, expected);

    ASSERT_FALSE(found.empty());
    // A by-id entry's label names the link and the node it resolves to.
    EXPECT_EQ(found[0].label, "usb-Radio_Port-if00 -> " + root + "/ttyUSB1");
    EXPECT_EQ(found.back().label, root + "/ttyUSB0");
}

TEST_F(SerialDevicesTest, AcceptsARootWithATrailingSlashAndAMissingRoot) {
    const auto withSlash = listSerialDevices(dev().string() + "/", sys());
    // A trailing slash gives the same six entries, and the labels have no doubled separator.
    ASSERT_EQ(withSlash.size(), 6u);
    EXPECT_EQ(withSlash[0].label, "usb-Radio_Port-if00 -> " + dev().string() + "/ttyUSB1");

    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(listSerialDevices((dir_.path() / "nothing").string(), sys()).empty());
}

}  // namespace
}  // namespace zep
