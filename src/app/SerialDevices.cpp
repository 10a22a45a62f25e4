/*
 * Lists serial devices in two passes: first the links in serial/by-id, each resolved and
 * normalised so its target goes into a set, then the ttyUSB, ttyACM and ttyS nodes in the root
 * that are not in that set. ttyS nodes whose sysfs type reads 0 are dropped. The result is sorted
 * with a natural order on paths. Filesystem errors end a directory walk or skip an entry instead
 * of throwing.
 */
#include "app/SerialDevices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/FileIo.h"

namespace zep {

namespace {

namespace fs = std::filesystem;

// Follows links: a by-id link or a test's stand-in counts when what it leads to is a char device.
bool isCharDevice(const fs::path& p) {
    // status follows links, so a dangling link or a missing path gives an error and counts as no
    // device.
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    return !ec && fs::is_character_file(st);
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "ttyUSB" followed by digits only, and the like.
bool isNumberedName(const std::string& name, const std::string& prefix) {
    // At least one character must follow the prefix and all must be digits: "ttyUSB" and
    // "ttyUSB0a" are both rejected.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       isDigit);
}

// A ttyS node exists for every port the kernel reserves; the driver reports type 0 for those
// without a UART behind them. When the type cannot be read the port is kept.
bool uartMissing(const std::string& sysRoot, const std::string& name) {
    std::string text;
    if (!readFileWhole(fs::path(sysRoot) / "class" / "tty" / name / "type", text, 64)) {
        return false;
    }
    // Trailing whitespace such as the newline is stripped first, so a file holding "0\n" means no
    // UART.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        text.pop_back();
    return text == "0";
}

// Compares runs of digits by value, so ttyS2 sorts before ttyS10.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i;
            std::size_t je = j;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            std::string na = a.substr(i, ie - i);
            std::string nb = b.substr(j, je - j);
            // Leading zeros are dropped and the longer run is the larger number: "007" against
            // "10" compares "7" with "10", length 1 against 2, so 7 sorts first; equal values such
            // as "01" and "1" go on to the next characters.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one name runs out first, the shorter remainder sorts first; if nothing differs, plain
    // comparison breaks the tie, so ttyS01 sorts before ttyS1.
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

std::vector<fs::directory_entry> entriesOf(const fs::path& dir) {
    std::vector<fs::directory_entry> out;
    std::error_code ec;
    // An error opening or advancing the iterator ends the walk with what was read so far, so a
    // missing by-id folder gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(*it);
    return out;
}

}  // namespace

std::vector<SerialDeviceInfo> listSerialDevices(const std::string& devRoot,
                                                const std::string& sysRoot) {
    const fs::path root(devRoot);
    std::vector<SerialDeviceInfo> found;
    std::set<std::string> taken;  // device nodes already shown under a by-id name

    const fs::path byId = root / "serial" / "by-id";
    for (const fs::directory_entry& e : entriesOf(byId)) {
        if (!isCharDevice(e.path())) continue;
        fs::path target = e.path();
        std::error_code ec;
        if (fs::is_symlink(e.symlink_status(ec))) {
            const fs::path link = fs::read_symlink(e.path(), ec);
            if (ec) continue;
            // A relative link target is taken from the by-id folder: ../../ttyUSB0 becomes
            // /dev/ttyUSB0 after lexically_normal.
            target = link.is_absolute() ? link : byId / link;
        }
        target = target.lexically_normal();
        // The normalised string is what the second pass compares, built there the same way from
        // the root and the node name.
        taken.insert(target.string());
        found.push_back(
            {e.path().string(), e.path().filename().string() + " -> " + target.string()});
    }

    for (const fs::directory_entry& e : entriesOf(root)) {
        const std::string name = e.path().filename().string();
        const bool usb = isNumberedName(name, "ttyUSB") || isNumberedName(name, "ttyACM");
        const bool uart = isNumberedName(name, "ttyS");
        if (!usb && !uart) continue;
        if (!isCharDevice(e.path())) continue;
        if (uart && uartMissing(sysRoot, name)) continue;
        const fs::path node = (root / name).lexically_normal();
        if (taken.count(node.string()) != 0) continue;
        found.push_back({(root / name).string(), (root / name).string()});
    }

    // Entries are sorted by path, not by pass: with the default root, /dev/serial/... sorts before
    // /dev/ttyS....
    std::sort(found.begin(), found.end(), [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
        return naturalLess(a.path, b.path);
    });
    return found;
}

}  // namespace zep
