#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "state/MenuItem.h"

namespace zep::sim {

// The simulated radio's state and its command language, without any I/O: a frame goes in, the
// frames the radio writes back come out. Fields carry the names the program's state store uses
// ("fa", "sq[1]", "md[0]", "pe[1][2][0]" ...); each has a range, and a set outside it is refused
// with "?;". The 149 setup-menu values are kept beside the fields. Not thread-safe: the
// transceiver serialises access.
class RadioModel {
  public:
    // `identity` is answered to "ID;" as four digits (0-9999), `optionId` to "IDORVN;" as three
    // (0-999).
    RadioModel(int identity, int optionId);

    // Handles one command frame: two letters, parameters, ";" (leading CR, LF, tab and space are
    // skipped). Returns the frames to write back, in order: the answer of a read, the report of a
    // set while auto-information is on, "?;" for an unknown or malformed command; nothing for a
    // set while auto-information is off, and nothing but "PS" answers while powered off.
    std::vector<std::string> handle(std::string_view frame);

    // Moves the rotator and the voice recorder and, when `live`, the meters by `elapsedMs` of
    // time, drawing from `rng`; with `dialDrift` too, the main VFO moves now and then as if
    // someone nudged the dial. Returns the reports due (only while auto-information is on and
    // the radio is powered).
    std::vector<std::string> advance(int elapsedMs, bool live, std::mt19937& rng,
                                     bool dialDrift = false);

    // Every field by name, including the ones that mirror others ("if_freq" is "fa", "if_p6" is
    // "md[0]", "pe[s][b][k]" is a setup-menu value).
    std::map<std::string, int64_t> fields() const;
    std::optional<int64_t> field(const std::string& name) const;
    // Changes a field as if the radio's own controls had done it: false for an unknown name or a
    // value outside the field's range. A change is reported (appended to `reports`) while
    // auto-information is on and the radio is powered.
    bool setField(const std::string& name, int64_t value, std::vector<std::string>* reports);

    // Setup-menu item n (1-149): its value as the program holds it (BEACON TIME in seconds,
    // masks as integers). 0.0 for another n.
    double menuValue(int n) const;
    bool setMenuValue(int n, double value, std::vector<std::string>* reports);

    // Keyer memory 1-5: the 50 characters the KM answer carries. Empty for another memory.
    std::string keyerText(int memory) const;
    // Stores up to 50 printable characters other than ";" (padded with spaces).
    bool setKeyerText(int memory, std::string_view text, std::vector<std::string>* reports);

    bool poweredOn() const;
    bool autoInformation() const;

    // Widths of the EX value field for item n with the current option id and auto-information
    // (0 for an unknown item).
    int exAnswerWidth(int n) const;
    int exSetWidth(int n) const;

  private:
    struct Field {
        int64_t value;
        int64_t min;
        int64_t max;
    };

    // Result of one command: frames, and whether they go out only while auto-information is on.
    struct Outcome {
        bool ok = true;
        bool reportOnly = false;
        std::vector<std::string> frames;
    };

    void addField(const std::string& name, int64_t min, int64_t max, int64_t value);
    const std::string& resolve(const std::string& name) const;
    int64_t get(const std::string& name) const;
    bool put(const std::string& name, int64_t value);
    int peMenuNumber(const std::string& name) const;

    Outcome dispatch(const std::string& code, std::string_view params);
    Outcome readOrSetPlain(const std::string& code, std::string_view params);
    Outcome special(const std::string& code, std::string_view params);
    Outcome commandOnly(const std::string& code, std::string_view params);
    Outcome exCommand(std::string_view params);

    // Answer frames built from the current fields.
    std::string answer(const std::string& code, int p1) const;
    std::string infoAnswer(const std::string& code) const;
    std::string exAnswer(int n) const;
    std::string keyerAnswer(int memory) const;
    // The answers that show a field, for reporting a change of it.
    std::vector<std::string> answersShowing(const std::string& name) const;

    // Sets the record (ri[3]) and play (ri[4]) state from the voice memory and recorder
    // channels; the RI answers of what changed.
    std::vector<std::string> followRecorder();

    bool exValueAllowed(const MenuItem& item, double value) const;
    bool stepVfo(const std::string& name, int64_t delta);

    std::map<std::string, Field> fields_;
    std::map<std::string, std::string> aliases_;
    std::array<MenuItem, kMenuItemCount + 1> menu_{};  // slot n holds item n
    std::array<std::string, 6> keyer_;                 // slot m holds memory m
    int rotatorMs_ = 0;
    int playMs_ = 0;    // how long the voice memory channel has played
    int recordMs_ = 0;  // how long it has recorded
    int meterMs_ = 0;
    int vfoMs_ = 0;
};

}  // namespace zep::sim
