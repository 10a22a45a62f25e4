/*
 * Maps string ids to fixed texts by a linear search of a constant table. The first entry whose id
 * matches is returned, and an unknown id gives a null pointer, so callers must check before use.
 */
#include "base/StringTable.h"

namespace zep {

namespace {
struct Entry {
    int id;
    const char* text;
};
// Ids need not be contiguous or sorted, since loadString scans every entry; a new text is one more
// pair here.
constexpr Entry kStrings[] = {
    {102, "Please enter the operating frequency."},
    {103, "The entry range is 30000 - 60000000."},
    {104, "The input range is incorrect."},
    {105, "Please enter the TX command."},
    {106, "Failed to open the port.\nPlease confirm the port connection."},
    {107,
     "Failed to read the menu configuration file.\nExecute the control program with the default "
     "settings."},
    {108,
     "Failed to read the COM port configuration file.\nExecute the control program with the "
     "default settings."},
    {109, "Reading the menu setting data now."},
    {110, "Connecting the COM port now."},
    {111, "Failed to connect the COM port."},
    {112, "Update the menu setting.\nPlease close and open the menu window."},
    {113, "ZEP-Orvane Version  1.43"},
    {114, "Remote front panel for the Orvane transceiver"},
    {115, "Failed to open the port."},
    {116, "In Hz (14074000), kHz (7074k) or MHz (14.074)."},
    {117, "For example FA14250000; (main band to 14.250 MHz) or MD02; (USB)."},
};
}  // namespace

const char* loadString(int id) {
    for (const Entry& e : kStrings) {
        if (e.id == id) return e.text;
    }
    return nullptr;
}

}  // namespace zep
