#pragma once

#include <cstdint>

namespace zep {

// Decodes one answer frame into the radio state store and its mirror.
//
// `row` is the AnswerTable row of the frame's code; `frame` is the frame without its ";",
// zero-filled and readable up to index 511; `length` is the row's answer length (every field
// position is fixed by the code, so the decoders do not need it). Fields are stored only when
// all their characters are valid digits; an out-of-range value is refused by the store and
// still counts as decoded. Returns 1 when the row's display update must be posted, 0 when not
// (invalid digits, an unknown receiver or selector, rows that are recognised but not decoded,
// a row number outside the table). Never allocates.
int decodeAnswer(int row, const char* frame, int32_t length);

// Decodes a setup-menu answer "EX" + 3-digit menu number + value field. The value is stored
// into the menu item only when it differs from the current one; returns 1 exactly then. A
// menu number outside 1..menu_item_count, or an item whose answer width is 0 or above 511,
// gives 0. `kindOut` (may be null) receives the item's kind whenever the number names an item,
// so the caller can post the extra updates that depend on it.
int decodeExAnswer(const char* frame, int32_t* kindOut);

}  // namespace zep
