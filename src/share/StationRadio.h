#pragma once

#include "share/RigctldInterpreter.h"

namespace zep {

// The network server's view of this program's radio: reads the state store, queues commands
// as the Command Send dialog does (announced through the command thread) and asks the command
// thread for the power sequence. Safe to use from any thread.
class StationRadio final : public RadioAccess {
  public:
    RigReport report() const override;
    bool send(std::string_view frame) override;
    void setPower(bool on) override;
    void listenToAnswers(std::function<void(std::string_view frame)> listener) override;
};

}  // namespace zep
