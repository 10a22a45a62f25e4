/*
 * Keeps the menu table behind one mutex: each lookup by number first maps it to a slot through
 * slotOf, which reads the item count from the radio state, then copies whole records or single
 * fields while holding the lock. The kind searches scan slots in order and stop at the first
 * match, bounded by both the count and the table size.
 */
#include "state/MenuStore.h"

#include <cstring>

#include "state/RadioState.h"

namespace zep {

int MenuStore::slotOf(int number) {
    const int count = radioState().menu_item_count.get();
    // Both bounds apply: with the default count of 136, number 137 gives -1 and number 1 gives
    // slot 0.
    if (number < 1 || number > count || number > kMenuTableSize) return -1;
    return number - 1;
}

bool MenuStore::getItem(int number, MenuItem& out) const {
    const int slot = slotOf(number);
    if (slot < 0) return false;
    std::lock_guard lock(mutex_);
    std::memcpy(&out, &items_[slot], sizeof out);
    return true;
}

bool MenuStore::setItem(int number, const MenuItem* record) {
    const int slot = slotOf(number);
    if (record == nullptr || slot < 0) return false;
    std::lock_guard lock(mutex_);
    std::memcpy(&items_[slot], record, sizeof items_[slot]);
    return true;
}

bool MenuStore::findByKind(int32_t kind, MenuItem& out) const {
    // Zeroed before the search, so a failed lookup still leaves a defined record in `out`.
    std::memset(&out, 0, sizeof out);
    const int count = radioState().menu_item_count.get();
    std::lock_guard lock(mutex_);
    // The scan stops at the smaller of count and table size, so a count above the table never
    // reads past `items_`.
    for (int slot = 0; slot < count && slot < kMenuTableSize; ++slot) {
        if (items_[slot].kind == kind) {
            std::memcpy(&out, &items_[slot], sizeof out);
            return true;
        }
    }
    return false;
}

double MenuStore::valueByKind(int32_t kind) const {
    const int count = radioState().menu_item_count.get();
    std::lock_guard lock(mutex_);
    for (int slot = 0; slot < count && slot < kMenuTableSize; ++slot) {
        if (items_[slot].kind == kind) return items_[slot].value;
    }
    return 1.0;
}

bool MenuStore::itemShape(int number, int32_t& digits, int32_t& kind) const {
    const int slot = slotOf(number);
    if (slot < 0) return false;
    std::lock_guard lock(mutex_);
    digits = items_[slot].digits;
    kind = items_[slot].kind;
    return true;
}

bool MenuStore::setValueIfChanged(int number, double value) {
    const int slot = slotOf(number);
    if (slot < 0) return false;
    std::lock_guard lock(mutex_);
    // Exact double comparison: an equal value leaves the item untouched and reports false.
    if (items_[slot].value == value) return false;
    items_[slot].value = value;
    return true;
}

bool MenuStore::clearModified(int number) {
    const int slot = slotOf(number);
    if (slot < 0) return false;
    std::lock_guard lock(mutex_);
    items_[slot].modified = 0;
    return true;
}

void MenuStore::clear() {
    std::lock_guard lock(mutex_);
    // Zeroes the whole array, slots past the current count included.
    std::memset(static_cast<void*>(items_), 0, sizeof items_);
}

MenuStore& menuStore() {
    // Function-local static: built on first call, with initialisation made thread-safe by the
    // language.
    static MenuStore store;
    return store;
}

}  // namespace zep
