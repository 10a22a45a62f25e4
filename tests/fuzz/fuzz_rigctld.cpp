// The sharing server's conversation with a network client on any lines, against a radio whose
// mirrored values, send queue and raw replies come from the input too. Nothing may crash, and
// the promises the server's users rely on must hold:
// - a command goes to the radio only as one well-formed frame: two capitals, printable
//   characters, ";" last and nowhere else; a frame the client did not type itself (anything but
//   a raw command) is a settable command of the catalogue at the catalogue's length;
// - every answer the client gets is whole lines of printable text;
// - a raw command's answer comes once, when the radio replies or gives up, and ends the wait;
// - a client that keyed the transmitter leaves it unkeyed when its connection ends.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "share/RigctldInterpreter.h"
#include "state/Catalogue.h"

namespace {

[[noreturn]] void fail(const char* what) {
    zep::fuzz::fail("rigctld conversation broke a promise", what);
}

// The radio as the input describes it; it checks the shape of every frame handed to its send
// queue and keeps the frames it took.
class CheckingRadio final : public zep::RadioAccess {
  public:
    zep::RigReport reportValue;
    bool refuse = false;
    std::vector<std::string> taken;

    zep::RigReport report() const override { return reportValue; }
    bool send(std::string_view f) override {
        if (f.size() < 3 || f.size() > 511) fail("frame length");
        if (f[0] < 'A' || f[0] > 'Z' || f[1] < 'A' || f[1] > 'Z') fail("frame code");
        if (f.find(';') != f.size() - 1) fail("';' not last or not alone");
        for (char c : f) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7F) fail("unprintable byte in a frame");
        }
        if (refuse) return false;
        taken.emplace_back(f);
        return true;
    }
    void setPower(bool) override {}
    void listenToAnswers(std::function<void(std::string_view)>) override {}
};

// A frame the client did not type itself: a settable command of the catalogue at its length.
void checkBuilt(const std::string& f) {
    const zep::SetCommandRow* row = zep::findSetCommand(f[0], f[1]);
    if (row == nullptr) fail("a command the catalogue cannot set");
    if (static_cast<size_t>(row->length) != f.size()) fail("set command length");
}

void checkAnswer(const std::string& text) {
    if (text.empty()) return;
    if (text.back() != '\n') fail("answer without a line end");
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u >= 0x7F) fail("unprintable byte in an answer");
    }
}

// A reply frame (without its ";") as the receive path hands it on: printable, no ";".
std::string replyFrame(FuzzedDataProvider& in) {
    std::string f = in.ConsumeRandomLengthString(40);
    for (char& c : f) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == ';') c = 'A' + static_cast<char>(u % 26);
    }
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CheckingRadio radio;
    zep::RigReport& r = radio.reportValue;
    r.linked = in.ConsumeBool();
    r.powered = in.ConsumeBool();
    for (int i = 0; i < 2; ++i) {
        r.vfoHz[i] = in.ConsumeIntegral<int32_t>();
        r.mode[i] = in.ConsumeIntegral<int32_t>();
        r.af[i] = in.ConsumeIntegral<int32_t>();
        r.rf[i] = in.ConsumeIntegral<int32_t>();
        r.sql[i] = in.ConsumeIntegral<int32_t>();
        r.nb[i] = in.ConsumeIntegral<int32_t>();
    }
    r.transmit = in.ConsumeIntegral<int32_t>();
    r.txOnSub = in.ConsumeIntegral<int32_t>();
    r.sMeter = in.ConsumeIntegralInRange<int32_t>(0, 255);
    r.rfPower = in.ConsumeIntegral<int32_t>();
    r.micGain = in.ConsumeIntegral<int32_t>();
    r.keySpeed = in.ConsumeIntegral<int32_t>();
    r.tuner = in.ConsumeIntegral<int32_t>();
    r.lock = in.ConsumeIntegral<int32_t>();
    r.vox = in.ConsumeIntegral<int32_t>();

    zep::RigctldInterpreter client(radio, in.ConsumeBool());
    while (in.remaining_bytes() > 0 && !client.quitRequested()) {
        radio.refuse = in.ConsumeIntegralInRange<int>(0, 15) == 0;
        const std::string line = in.ConsumeRandomLengthString(200);
        radio.taken.clear();
        const std::string answer = client.answer(line);
        checkAnswer(answer);
        if (!client.waitingForRadio()) {
            for (const std::string& f : radio.taken)
                checkBuilt(f);
            continue;
        }
        // Only a raw command waits: the client's own frame went out, and nothing else.
        if (!answer.empty()) fail("a raw command answered before the radio replied");
        if (radio.taken.size() != 1) fail("waiting for a reply to a frame never sent");

        // Frames with other codes pass by; the reply, or the wait's end, answers the client.
        std::string reply;
        bool replied = false;
        while (!replied && in.remaining_bytes() > 0 && in.ConsumeBool()) {
            const std::string f = replyFrame(in);
            if (client.answersWait(f)) {
                reply = client.radioAnswered(std::string_view(f));
                replied = true;
            }
        }
        if (!replied) reply = client.radioAnswered(std::nullopt);
        if (reply.empty()) fail("a raw command never answered");
        checkAnswer(reply);
        if (client.waitingForRadio()) fail("still waiting after the answer");
        if (!client.radioAnswered(std::nullopt).empty()) fail("a second answer");
    }

    radio.refuse = false;
    radio.taken.clear();
    const bool keyed = client.keyed();
    client.unkey();
    if (client.keyed()) fail("still keyed after the connection ended");
    if (keyed && radio.taken != std::vector<std::string>{"TX0;"})
        fail("keyed, and no TX0 at the end");
    return 0;
}
