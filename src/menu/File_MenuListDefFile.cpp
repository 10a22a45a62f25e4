#include "menu/File_MenuListDefFile.h"

#include <memory>

#include "app/Flags.h"
#include "app/Messages.h"
#include "menu/MenuDefinitions.h"
#include "menu/MenuStore.h"
#include "protocol/RadioState.h"

namespace zep {
namespace {

// The working table lives on the heap: 300 records are too big for a thread's stack frame.
struct WorkingTable {
    MenuItem items[kMenuTableSize];
};

}  // namespace

File_MenuListDefFile::File_MenuListDefFile() : MessageThread("File_MenuListDefFile") {
    on(UM_MENU_LOAD, [this](const Message&) { loadMenu(); });
    on(UM_THREAD_QUIT, [this](const Message&) { quit(); });
}

File_MenuListDefFile::~File_MenuListDefFile() {
    stopAndJoin();
}

void File_MenuListDefFile::loadMenu() {
    radioState().menu_item_count.set(kMenuItemCount);

    auto work = std::make_unique<WorkingTable>();
    buildMenuDefinitions(work->items);
    for (MenuItem& item : work->items) {
        item.modified = 0;
        item.newValue = 0.0;
    }

    const int count = radioState().menu_item_count.get();
    for (int n = 1; n <= count && n <= kMenuTableSize; ++n) {
        menuStore().setItem(n, &work->items[n - 1]);
    }
    post(UM_THREAD_QUIT);
}

void File_MenuListDefFile::quit() {
    flags::menuReady = true;
    endThread();
}

}  // namespace zep
