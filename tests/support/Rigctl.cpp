/*
 * Checks for rigctl through the shell, and runs one rigctl client session against a local port,
 * returning what it printed.
 */
#include "support/Rigctl.h"

#include <chrono>
#include <cstdlib>

#include "support/ChildProgram.h"

namespace zep::test {

bool rigctlInstalled() {
    return std::system("command -v rigctl > /dev/null 2>&1") == 0;
}

std::string runRigctl(int port, const std::string& commands, std::string* errors) {
    // exec replaces the shell with rigctl, so the child that is waited for is rigctl itself.
    ChildProgram client("/bin/sh", {"-c", "exec rigctl -m 2 -r 127.0.0.1:" + std::to_string(port) +
                                              " " + commands});
    client.waitForExit(std::chrono::seconds(20));
    if (errors != nullptr) *errors = client.errors();
    return client.output();
}

}  // namespace zep::test
