/*
 * Runs as a message thread: UM_MENU_LOAD stores the menu definitions and then posts UM_THREAD_QUIT
 * to itself, which sets flags::menuReady and ends the thread; the destructor stops and joins it.
 */
#include "menu/File_MenuListDefFile.h"

#include "app/Flags.h"
#include "app/Messages.h"
#include "menu/MenuDefinitions.h"

namespace zep {

File_MenuListDefFile::File_MenuListDefFile() : MessageThread("File_MenuListDefFile") {
    on(UM_MENU_LOAD, [this](const Message&) { loadMenu(); });
    on(UM_THREAD_QUIT, [this](const Message&) { quit(); });
}

File_MenuListDefFile::~File_MenuListDefFile() {
    stopAndJoin();
}

void File_MenuListDefFile::loadMenu() {
    storeMenuDefinitions();
    post(UM_THREAD_QUIT);
}

void File_MenuListDefFile::quit() {
    flags::menuReady = true;
    endThread();
}

}  // namespace zep
