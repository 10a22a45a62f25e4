#pragma once

#include <cstdint>
#include <mutex>

#include "state/MenuItem.h"

namespace zep {

// The process-wide menu table: kMenuTableSize records, item n in slot n - 1. Menu numbers run
// from 1 to the radio state's `menu_item_count` (and never past the table). Every access
// copies whole records or single fields under a small lock; no pointer into the table is
// handed out.
class MenuStore {
  public:
    MenuStore() = default;
    MenuStore(const MenuStore&) = delete;
    MenuStore& operator=(const MenuStore&) = delete;

    // Copies item `number` into `out`; false, `out` untouched, for a number outside 1..count.
    bool getItem(int number, MenuItem& out) const;
    // Copies the whole of `record` into slot `number`; false, table untouched, when `record` is
    // null or the number is outside 1..count.
    bool setItem(int number, const MenuItem* record);
    // Zero-fills `out`, then copies the first item of `kind` into it; false when there is none.
    bool findByKind(int32_t kind, MenuItem& out) const;
    // The value of the first item of `kind`, 1.0 when there is none.
    double valueByKind(int32_t kind) const;

    // The fields the receive side needs to cut and decode an EX answer; same bound as getItem.
    bool itemShape(int number, int32_t& digits, int32_t& kind) const;
    // Stores `value` into item `number` when it differs from the current one; true only when
    // the value changed.
    bool setValueIfChanged(int number, double value);
    // Clears the pending-edit flag of item `number`; false for a number outside 1..count.
    bool clearModified(int number);
    // Zeroes every record.
    void clear();

  private:
    // Slot index of `number`, or -1 when it is outside 1..count.
    static int slotOf(int number);

    mutable std::mutex mutex_;
    MenuItem items_[kMenuTableSize];
};

// The one menu table of the process.
MenuStore& menuStore();

}  // namespace zep
