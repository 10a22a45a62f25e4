// The command line: the input is split at NUL bytes into arguments. Nothing may crash; a line
// that parses gives only values the program can use, and one that does not gives a reason.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"
#include "serial/CommSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    std::string error;
    const auto cl = zep::parseCommandLine(args, error);
    if (!cl && error.empty()) zep::fuzz::fail("command line", "refused without a reason");
    if (cl && cl->baud && !zep::isSupportedBitRate(*cl->baud))
        zep::fuzz::fail("command line", "unsupported bit rate accepted");
    return 0;
}
