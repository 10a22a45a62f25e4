// Writes what the fuzz targets start from: the dictionary of the catalogue's codes and of the
// sharing protocol's words, and seed inputs made of the simulated transceiver's answers to every
// read of the start-up walks.
//
//   make_fuzz_inputs DICT_FILE CORPUS_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "share/RigCapabilities.h"
#include "sim/RadioModel.h"
#include "state/Catalogue.h"
#include "state/MenuDefinitions.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string answers(zep::sim::RadioModel& radio, const std::string& command) {
    std::string out;
    for (const auto& frame : radio.handle(command))
        out += frame;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_inputs DICT_FILE CORPUS_DIR\n");
        return 2;
    }
    zep::storeMenuDefinitions();

    std::set<std::string> codes;
    for (const auto& row : zep::AnswerTable)
        codes.insert(std::string(row.code, 2));
    for (const auto& row : zep::SetCommandTable)
        codes.insert(std::string(row.code, 2));
    for (const auto& row : zep::ReadCommandTable)
        codes.insert(std::string(row.code, 2));
    std::string dict;
    for (const auto& code : codes)
        dict += "\"" + code + "\"\n";
    dict += "\";\"\n\"?;\"\n\"ORVN\"\n\"\\xFF\"\n";
    // The sharing protocol: command letters and long names, and the names its arguments take.
    std::set<std::string> words = {"+", "|", ",", "\n", "VFOA", "VFOB", "currVFO", "Main", "Sub"};
    for (const auto& c : zep::kRigCommands) {
        if (c.shortName != '\0') words.insert(std::string(1, c.shortName) + " ");
        words.insert(std::string("\\") + c.longName);
    }
    for (const auto& m : zep::kRigModes)
        words.insert(m.name);
    for (const auto& n : zep::kLevelNames)
        words.insert(n.name);
    for (const auto& n : zep::kFuncNames)
        words.insert(n.name);
    for (const auto& w : words) {
        dict += '"';
        for (char c : w) {
            if (c == '\\' || c == '"') dict += '\\';
            dict += c == '\n' ? std::string("\\x0A") : std::string(1, c);
        }
        dict += "\"\n";
    }
    writeFile(argv[1], dict);

    const std::filesystem::path corpus = argv[2];
    std::filesystem::create_directories(corpus);
    zep::sim::RadioModel radio(252, 0);
    std::string all = answers(radio, "AI1;") + answers(radio, "ID;") + answers(radio, "IDORVN;");
    writeFile(corpus / "link-start", all);
    for (int row = 0; row < zep::kReadCommandRowCount; ++row) {
        const char* reads[zep::kMaxReadCommandsPerRow] = {};
        const int count = zep::readFormCommands(row, reads, zep::kMaxReadCommandsPerRow);
        std::string seed;
        for (int i = 0; i < count; ++i)
            seed += answers(radio, reads[i]);
        if (seed.empty()) continue;
        writeFile(corpus / ("read-" + std::to_string(row)), seed);
        all += seed;
    }
    std::string menu;
    for (int n = 1; n <= 149; ++n) {
        char read[8];
        std::snprintf(read, sizeof read, "EX%03d;", n);
        menu += answers(radio, read);
    }
    writeFile(corpus / "menu-walk", menu);
    writeFile(corpus / "read-walk", all);
    // A run with line noise and error answers between the frames.
    writeFile(corpus / "noisy",
              "\xFF" + all.substr(0, 200) + "?;\x01\x80zz" + all.substr(200, 300));
    return 0;
}
