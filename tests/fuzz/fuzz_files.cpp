// The readers of the user's own files on any content: the key macro file (ZEPKSDEF.txt) and an
// equaliser ".pef" file. Nothing may crash, and what they hand on must keep their promises:
// every macro a string of its stated length with no line end in it; a ".pef" table that is
// taken, written back and read again gives the same nine values.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "app/KeyShortcuts.h"
#include "windows/equaliser/EqualiserRules.h"

namespace {

using zep::fuzz::writeFile;

[[noreturn]] void fail(const char* what) {
    zep::fuzz::fail("file reader broke a promise", what);
}

std::filesystem::path g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = zep::fuzz::scratchFolder("files");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto macros = g_dir / "ZEPKSDEF.txt";
    const auto pef = g_dir / "eq.pef";
    writeFile(macros, in.ConsumeRandomLengthString(4096));
    writeFile(pef, in.ConsumeRemainingBytesAsString());

    zep::KeyMacroTable table;
    if (!zep::readKeyMacros(macros, table)) fail("a readable file refused");
    for (const auto& m : table) {
        if (m.length < 0 || m.length > zep::kKeyMacroLength) fail("macro length");
        if (std::strlen(m.text) != static_cast<size_t>(m.length)) fail("macro text length");
        if (std::memchr(m.text, '\n', static_cast<size_t>(m.length)) != nullptr)
            fail("line end in a macro");
    }

    if (const auto values = zep::eq::readPefFile(pef.string())) {
        writeFile(pef, zep::eq::pefText(*values));
        const auto again = zep::eq::readPefFile(pef.string());
        if (!again || *again != *values) fail(".pef values do not survive a write and a read");
    }
    return 0;
}
