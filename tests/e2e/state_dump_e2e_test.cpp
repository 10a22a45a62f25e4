#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/RadioModel.h"
#include "state/MenuItem.h"
#include "state/RadioState.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace zep {
namespace {

using Json = nlohmann::json;

// The program as a user starts it: headless on its built-in simulated transceiver, asked for a
// state dump. Its standard output reports the link.
class StateDumpE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dumpPath_ = (dir_.path() / "state.json").string();
        dir_.write("CommoFiles/CommSetting.csv", "1,38400,0\n");
        // The settings folder goes to the test's own directory.
        program_.emplace(ZEP_EXECUTABLE,
                         std::vector<std::string>{"--headless", "--simulate", "--connect",
                                                  "--state-dump", dumpPath_},
                         test::ChildProgram::Options{.workingDir = dir_.path()});
        ASSERT_TRUE(program_->started()) << program_->startError();
    }

    // The dump once it is there (it is written whole, through a temporary file).
    Json waitForDump() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(dumpPath_) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dumpPath_);
        return Json::parse(in, nullptr, false);
    }
    // Every value of the state store under its name, the menu and the link.
    static void expectComplete(const Json& doc) {
        ASSERT_TRUE(doc.is_object());
        radioState().forEachValue([&doc](const char* name, const RangedValue*, int count) {
            ASSERT_TRUE(doc.contains(name)) << name;
            if (count > 1) {
                EXPECT_EQ(doc[name].size(), static_cast<size_t>(count)) << name;
            }
        });
        for (const char* name : {"if_offset", "oi_offset", "pe", "km_text", "menu", "link"})
            EXPECT_TRUE(doc.contains(name)) << name;
        ASSERT_EQ(doc["menu"].size(), static_cast<size_t>(kMenuItemCount));
        for (const auto& v : doc["menu"])
            EXPECT_TRUE(v.is_number()) << v;
    }

    test::TempDir dir_;
    std::string dumpPath_;
    std::optional<test::ChildProgram> program_;
};

TEST_F(StateDumpE2e, WrittenOnRequestAndAtExitWithTheTransceiversValues) {
    ASSERT_TRUE(program_->waitForLine("link: running", std::chrono::seconds(60)))
        << program_->output() << program_->errors();

    // The built-in transceiver starts from the simulator's own state; the values that do not
    // move on their own must be the same.
    const sim::RadioModel model(251, 0);
    const auto menuRead = [&model](const Json& doc) {
        if (!doc.is_object() || !doc.contains("menu") ||
            doc["menu"].size() != static_cast<size_t>(kMenuItemCount))
            return false;
        for (int n = 1; n <= kMenuItemCount; ++n)
            if (doc["menu"][n - 1] != model.menuValue(n)) return false;
        return true;
    };
    // "running" is printed as the menu walk's last read goes out; its answer follows.
    Json running;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::filesystem::remove(dumpPath_);
        program_->signal(SIGUSR1);
        running = waitForDump();
    } while (!menuRead(running) && std::chrono::steady_clock::now() < until);
    expectComplete(running);
    EXPECT_EQ(running["link"], "running");
    for (const char* name : {"fb", "pa", "an_p2", "bg", "co_level", "ks", "id"})
        EXPECT_EQ(running[name], *model.field(name)) << name;
    EXPECT_EQ(running["md"], Json::array({*model.field("md[0]"), *model.field("md[1]")}));
    EXPECT_EQ(running["gt"], Json::array({*model.field("gt[0]"), *model.field("gt[1]")}));
    for (int n = 1; n <= kMenuItemCount; ++n)
        EXPECT_EQ(running["menu"][n - 1], model.menuValue(n)) << "menu item " << n;

    std::filesystem::remove(dumpPath_);
    const auto status = program_->endWith(SIGTERM, std::chrono::seconds(30));
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const Json atExit = waitForDump();
    expectComplete(atExit);
    EXPECT_EQ(atExit["fb"], running["fb"]);
    EXPECT_EQ(atExit["menu"], running["menu"]);
}

}  // namespace
}  // namespace zep
