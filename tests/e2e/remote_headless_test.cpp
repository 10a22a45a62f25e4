#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimulatedTransceiver.h"
#include "support/ChildProgram.h"
#include "support/Ser2Net.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace zep {
namespace {

// The dump's value for a simulator field name such as "fa", "sq[1]" or "pe[0][2][1]".
const nlohmann::json* dumpValue(const nlohmann::json& dump, const std::string& name) {
    const size_t bracket = name.find('[');
    auto it = dump.find(name.substr(0, bracket));
    if (it == dump.end()) return nullptr;
    const nlohmann::json* node = &*it;
    for (size_t at = bracket; at != std::string::npos; at = name.find('[', at + 1)) {
        const size_t index = std::stoul(name.substr(at + 1));
        if (!node->is_array() || index >= node->size()) return nullptr;
        node = &(*node)[index];
    }
    return node;
}

// Fields of the simulator the dump holds with another value, and how many were compared.
std::vector<std::string> differences(sim::SimulatedTransceiver& radio, const std::string& path,
                                     size_t& compared) {
    std::vector<std::string> differ;
    compared = 0;
    std::ifstream in(path);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return {"(no readable state dump)"};
    for (const auto& [name, value] : radio.fields()) {
        // The walk reads the VFO-level settings of the main receiver only ("VF0;").
        if (name.rfind("vf_", 0) == 0 && name.find("[1]") != std::string::npos) continue;
        const nlohmann::json* got = dumpValue(dump, name);
        if (!got || !got->is_number()) continue;
        ++compared;
        if (got->get<int64_t>() != value) differ.push_back(name);
    }
    for (int n = 1; n <= 149; ++n) {
        const auto& menu = dump["menu"];
        if (!menu.is_array() || menu.size() < 149 ||
            menu[static_cast<size_t>(n - 1)].get<double>() != radio.menuValue(n)) {
            differ.push_back("menu " + std::to_string(n));
        }
    }
    return differ;
}

TEST(RemoteHeadless, FullLinkThroughSer2NetDumpsTheRadiosState) {
    test::TempDir dir;
    sim::SimOptions options;
    options.liveMotion = false;
    sim::SimulatedTransceiver radio(options);
    ASSERT_TRUE(radio.start());
    ASSERT_TRUE(radio.setField("fa", 10136000));
    ASSERT_TRUE(radio.setMenuValue(1, 500));
    test::Ser2Net server(radio.devicePath(), test::Ser2Net::Accepter::Rfc2217);
    ASSERT_TRUE(server.start()) << server.error();

    const std::string dump = (dir.path() / "state.json").string();
    // The program itself, without a window, as a user at home starts it against a radio behind
    // ser2net: zep --headless --port rfc2217://127.0.0.1:PORT --connect.
    test::ChildProgram zep(
        ZEP_EXECUTABLE, {"--headless", "--port", server.url(), "--connect", "--state-dump", dump},
        {.workingDir = dir.path()});
    ASSERT_TRUE(zep.waitForLine("link: running", std::chrono::seconds(60))) << zep.errors();
    // The last menu read goes out as the link turns to running; each dump asked for after its
    // answer came shows everything.
    size_t compared = 0;
    std::vector<std::string> differ;
    test::waitFor(
        [&] {
            zep.signal(SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            differ = differences(radio, dump, compared);
            return differ.empty();
        },
        10000);
    EXPECT_TRUE(differ.empty()) << differ.size() << " differ, first " << differ.front();
    EXPECT_GT(compared, 130u);
    // SIGTERM, as a user's Ctrl-C: the normal shutdown.
    EXPECT_EQ(test::ChildProgram::exitCode(zep.endWith(SIGTERM, std::chrono::seconds(10))), 0);
    server.stop();
    radio.stop();
}

}  // namespace
}  // namespace zep
