#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the CW window lets into its text boxes, shows of the keyer memories and writes back, as
// plain functions; and the count of answers it waits for before the boxes can be edited.
namespace zep {

inline constexpr int kKeyerMemories = 5;
inline constexpr int kKeyerTextLimit = 50;
// The longest keyer write: "KM", the memory digit, 50 characters and ";".
inline constexpr int kKeyerWriteMaxLength = kKeyerTextLimit + 4;

// Command indices of the window's buttons and of its reads.
namespace keyer_command {
inline constexpr int kMessagePlayFirst = 128;  // "Message Play" Ch-1 ... Ch-5: 128-132
inline constexpr int kTextPlayFirst = 133;     // "Text Play" Ch-1 ... Ch-5: 133-137
inline constexpr int kReadMemories = 146;
}  // namespace keyer_command

// A character a keyer text may hold: space to "_" (codes 32-95) and "}". ";" is refused too:
// it ends a command, so a text holding one would cut its write short and send the rest as a
// command of its own.
bool keyerCharAccepted(char c);
// `text` with every character that is not accepted left out, at most `limit` characters.
std::string filterKeyerText(std::string_view text, size_t limit = kKeyerTextLimit);

// A memory as its box shows it: its 50 characters without the spaces at the end, and without
// any character a box would not take (a garbled answer shows no garbage and can be written
// back).
std::string shownKeyerText(std::string_view memory);

// The write of memory `memory` (1-5): "KM", the digit, the text as typed and ";". Empty (nothing
// to send) for an empty text, one longer than 50 characters, one with a character that is not
// accepted, or another memory number.
std::string keyerWriteFrame(int memory, std::string_view text);

// Counts the keyer answers that arrive after the window opens. The first five fill the boxes
// 1 to 5 in turn, whatever memory each names; after that each answer shows the memory it names.
class KeyerReadyCounter {
  public:
    // An answer naming memory `named`: the memory (1-5) to show now.
    int answer(int named);
    // The answers did not all come: ready as they are.
    void giveUp() { count_ = kKeyerMemories; }
    bool ready() const { return count_ >= kKeyerMemories; }
    int count() const { return count_; }

  private:
    int count_ = 0;
};

}  // namespace zep
