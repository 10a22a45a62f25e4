// CPU cost of the work a key press and the MENU LIST do on the window thread: reading
// ZEPKSDEF.txt (done afresh at every bound key press), formatting the 149 rows of the list
// and building the longest value list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/KeyShortcuts.h"
#include "state/MenuDefinitions.h"
#include "windows/menulist/MenuListRules.h"

namespace {

namespace fs = std::filesystem;

// A file written once per process under the temp directory, removed at exit.
class BenchFile {
  public:
    explicit BenchFile(const std::string& content) {
        path_ = fs::temp_directory_path() /
                ("zep-bench-" + std::to_string(::getpid()) + "-" + std::to_string(serial_++));
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~BenchFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    static inline int serial_ = 0;
    fs::path path_;
};

// 46 lines of two commands each, as a user's file.
std::string typicalFile() {
    std::string s;
    for (int i = 0; i < zep::kKeyMacroCount; ++i)
        s += "FA" + std::to_string(14000000 + i * 1000) + ";MD02;\r\n";
    return s;
}

void BM_ReadShortcutFileTypical(benchmark::State& state) {
    static const BenchFile file(typicalFile());
    zep::KeyMacroTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zep::readKeyMacros(file.path(), table));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadShortcutFileTypical);

// The worst a file can make a key press read: lines long enough that the scan limit ends it.
void BM_ReadShortcutFileAtScanLimit(benchmark::State& state) {
    static const BenchFile file(std::string(zep::kKeyMacroScanLimit + 4096, 'A') + "\n");
    zep::KeyMacroTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zep::readKeyMacros(file.path(), table));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(zep::kKeyMacroScanLimit));
}
BENCHMARK(BM_ReadShortcutFileAtScanLimit)->Unit(benchmark::kMillisecond);

void BM_MenuListRows(benchmark::State& state) {
    static zep::MenuItem items[zep::kMenuTableSize];
    zep::buildMenuDefinitions(items);
    for (auto _ : state) {
        for (int n = 0; n < zep::kMenuItemCount; ++n)
            benchmark::DoNotOptimize(zep::menuListRow(items[n], 12, 11));
    }
}
BENCHMARK(BM_MenuListRows)->Unit(benchmark::kMicrosecond);

// "FIX 50MHz": 4000 entries, the longest value list.
void BM_LongestValueList(benchmark::State& state) {
    zep::MenuItem item{};
    zep::menuDefinition(117, item);
    for (auto _ : state) {
        const auto entries = zep::menuSettingEntries(item);
        benchmark::DoNotOptimize(zep::menuMarkedEntry(item, entries));
    }
}
BENCHMARK(BM_LongestValueList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
