#pragma once

#include "platform/MessageThread.h"

namespace zep {

// The short-lived worker that builds the menu table at start-up. UM_MENU_LOAD sets the item
// count, stores every compiled-in definition and posts UM_THREAD_QUIT to itself; UM_THREAD_QUIT
// raises flags::menuReady and ends the thread.
class MenuTableLoader : public MessageThread {
  public:
    MenuTableLoader();
    ~MenuTableLoader() override;

  private:
    void loadMenu();
    void quit();
};

}  // namespace zep
