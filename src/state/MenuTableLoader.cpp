/*
 * Builds the menu table on its own message thread: the load message stores the definitions, then
 * queues the quit message, so the ready flag rises only after every definition is stored.
 */
#include "state/MenuTableLoader.h"

#include "base/Flags.h"
#include "base/Messages.h"
#include "state/MenuDefinitions.h"

namespace zep {

MenuTableLoader::MenuTableLoader() : MessageThread("MenuTableLoader") {
    on(UM_MENU_LOAD, [this](const Message&) { loadMenu(); });
    on(UM_THREAD_QUIT, [this](const Message&) { quit(); });
}

MenuTableLoader::~MenuTableLoader() {
    stopAndJoin();
}

void MenuTableLoader::loadMenu() {
    storeMenuDefinitions();
    post(UM_THREAD_QUIT);
}

void MenuTableLoader::quit() {
    flags::menuReady = true;
    endThread();
}

}  // namespace zep
