/*
 * Gives the network server the program's radio: a snapshot of the state store, commands put on the
 * window command queue, a power request to the command thread and the tap for radio answers.
 */
#include "share/StationRadio.h"

#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "protocol/AnswerTap.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "state/RadioState.h"

namespace zep {

RigReport StationRadio::report() const {
    const LinkState link = linkState();
    const RadioState& s = radioState();
    RigReport r;
    r.linked = link == LinkState::Reading || link == LinkState::Running;
    // A stored ps value of 1 counts only while the link reads or runs.
    r.powered = r.linked && s.ps.get() == 1;
    // Indexes 0 and 1 hold the two per-side values of each setting.
    for (int i = 0; i < 2; ++i) {
        r.mode[i] = s.md[i].get();
        r.af[i] = s.ag[i].get();
        r.rf[i] = s.rg[i].get();
        r.sql[i] = s.sq[i].get();
        r.nb[i] = s.nb[i].get();
    }
    r.vfoHz[0] = s.fa.get();
    r.vfoHz[1] = s.fb.get();
    r.transmit = s.tx.get();
    r.txOnSub = s.ft.get();
    r.sMeter = s.sm[0].get();
    r.rfPower = s.pc.get();
    r.micGain = s.mg.get();
    r.keySpeed = s.ks.get();
    r.tuner = s.ac.get();
    r.lock = s.lk.get();
    r.vox = s.vx.get();
    return r;
}

bool StationRadio::send(std::string_view frame) {
    // The result of the queue call is passed through unchanged.
    return queueCommandFromWindow(frame.data(), static_cast<int32_t>(frame.size()));
}

void StationRadio::listenToAnswers(std::function<void(std::string_view frame)> listener) {
    setAnswerTap(std::move(listener));
}

void StationRadio::setPower(bool on) {
    // Posted as a message with argument 1 or 0; the power sequence runs later on the command
    // thread.
    threads().post(ThreadId::CommandGenerator, UM_SET_POWER, 0, on ? 1 : 0);
}

}  // namespace zep
