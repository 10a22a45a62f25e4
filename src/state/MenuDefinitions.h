#pragma once

#include "state/MenuItem.h"

namespace zep {

// Copies the compiled-in definition of item `number` (1..kMenuItemCount) into `out`: the whole
// record is zero-filled first, `modified` and `newValue` stay 0. False, with `out` zeroed, for
// any other number.
bool menuDefinition(int number, MenuItem& out);

// Fills a whole table: slot n - 1 holds item n for n = 1..kMenuItemCount, every other slot is
// zero.
void buildMenuDefinitions(MenuItem (&out)[kMenuTableSize]);

// Sets menu_item_count to the built-in item count and stores every built-in definition in the
// menu store, without pending edits. Returns the number of items stored.
int storeMenuDefinitions();

}  // namespace zep
