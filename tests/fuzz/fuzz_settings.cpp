// The settings readers on files of any content: CommSetting.csv (through the CSV reader), the
// port map PortMap.txt, and the CSV reader on a file of its own. Nothing may crash, and what
// they hand on must keep their promises: a port number 1-20 and a supported bit rate, an
// absolute device path without line breaks for every port number, cells inside the table.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "base/CsvTable.h"
#include "platform/PortMap.h"
#include "serial/CommSettingsFile.h"

namespace {

using zep::fuzz::writeFile;

[[noreturn]] void fail(const char* what) {
    zep::fuzz::fail("settings reader broke a promise", what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of our own as the current directory: the readers look in ./CommoFiles.
    const auto dir = zep::fuzz::scratchFolder("settings");
    if (chdir(dir.c_str()) != 0) std::abort();
    std::filesystem::create_directory(dir / "CommoFiles");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    writeFile("CommoFiles/CommSetting.csv", in.ConsumeRandomLengthString(512));
    writeFile("CommoFiles/PortMap.txt", in.ConsumeRandomLengthString(2048));
    writeFile("table.csv", in.ConsumeRemainingBytesAsString());

    zep::CommSettings settings;
    zep::readCommSettings(settings);
    if (settings.port < 1 || settings.port > 20) fail("port number");
    if (!zep::isSupportedBitRate(settings.baud)) fail("bit rate");

    zep::portMap().load();
    for (int n = zep::PortMap::kFirstPort; n <= zep::PortMap::kLastPort; ++n) {
        const std::string path = zep::portMap().devicePath(n);
        if (path.empty() || path[0] != '/') fail("device path not absolute");
        if (path.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) fail("line break");
    }

    zep::CsvTable table;
    if (table.read("table.csv")) {
        if (table.rows() < 0 || table.columns() < 0) fail("table size");
        for (int r = -1; r <= table.rows(); ++r) {
            for (int c = -1; c <= table.columns(); ++c) {
                const char* cell = table.cell(r, c);
                if (cell == nullptr) fail("null cell");
                if (std::strlen(cell) > size) fail("cell longer than the file");
            }
        }
    }
    return 0;
}
