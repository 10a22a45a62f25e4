#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "share/RigCapabilities.h"

namespace zep {

// The radio as the network server sees it: the mirrored values it answers from.
struct RigReport {
    bool linked = false;    // the link mirrors the radio (reading or running)
    bool powered = false;   // linked and the radio reports power on
    int32_t vfoHz[2] = {};  // main and sub VFO
    int32_t mode[2] = {};   // radio mode digits, main and sub
    int32_t transmit = 0;   // 0 receiving, 1-2 transmitting
    int32_t txOnSub = 0;    // the transmitter uses the sub VFO
    int32_t sMeter = 0;     // main S-meter, 0-255
    int32_t af[2] = {};
    int32_t rf[2] = {};
    int32_t sql[2] = {};
    int32_t rfPower = 0;
    int32_t micGain = 0;
    int32_t keySpeed = 4;
    int32_t tuner = 0;
    int32_t nb[2] = {};
    int32_t lock = 0;
    int32_t vox = 0;
};

// What the server needs of the program: the mirrored state, the send queue, and the power
// sequence of the link.
class RadioAccess {
  public:
    virtual ~RadioAccess() = default;
    virtual RigReport report() const = 0;
    // Puts one finished command in the send queue; false when the queue refused it.
    virtual bool send(std::string_view frame) = 0;
    // Switches the radio on or off with the link's own power sequence.
    virtual void setPower(bool on) = 0;
    // Hands every answer frame the radio sends (without its ";") to `listener`, on another
    // thread, until called again with an empty function.
    virtual void listenToAnswers(std::function<void(std::string_view frame)> listener) = 0;
};

// One client's conversation: takes the protocol's command lines, answers from the radio's
// mirrored state and turns sets into the commands the panel sends. Every argument is checked
// before anything is sent, so nothing reaches the radio that the panel could not send. Not
// thread-safe: one per connection, used by one thread.
class RigctldInterpreter {
  public:
    RigctldInterpreter(RadioAccess& radio, bool rawAllowed);

    // The answer to one line (without its line end); "" for an empty line and for quit.
    std::string answer(std::string_view line);
    // The client asked to close the connection.
    bool quitRequested() const { return quit_; }
    // This client switched the transmitter on and has not switched it off since.
    bool keyed() const { return keyed_; }
    // Sends the transmit-off command when this client keyed the transmitter.
    void unkey();

    // After a raw command (w, W) the answer waits for the radio's reply: a frame with the
    // command's code. answersWait() says whether `frame` is that reply; radioAnswered() gives
    // the answer to send, with the reply or, when none came in time, without (a set then
    // counts as done, a read as timed out).
    bool waitingForRadio() const { return rawCode_[0] != '\0'; }
    bool answersWait(std::string_view frame) const;
    std::string radioAnswered(std::optional<std::string_view> frame);

  private:
    struct Reply;
    void run(const RigCommand& command, const std::string_view* args, Reply& reply);
    bool sendFrame(std::string_view frame);
    bool sendRequest(uint32_t message, int receiver, int64_t value);
    int receiver(RigVfo vfo) const;

    int setFrequency(std::string_view text, int receiverIndex);
    int setMode(std::string_view name, std::string_view passband, int receiverIndex);
    int setVfo(std::string_view name);
    int setPtt(std::string_view value);
    int setSplit(std::string_view split, std::string_view txVfo);
    int setLevel(std::string_view name, std::string_view value);
    int setFunc(std::string_view name, std::string_view value);
    int setPowerstat(std::string_view value);
    int sendRaw(std::string_view frame);

    RadioAccess& radio_;
    const bool rawAllowed_;
    RigVfo vfo_ = RigVfo::A;
    bool keyed_ = false;
    bool quit_ = false;
    // The raw command waiting for its reply: its code, whether it was a set, and the start of
    // the extended answer ("" in the plain form).
    char rawCode_[3] = {};
    bool rawIsSet_ = false;
    char rawSeparator_ = '\0';
    std::string rawHeader_;
};

}  // namespace zep
