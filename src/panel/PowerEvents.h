#pragma once

#include <QDBusConnection>
#include <QObject>

class QAction;

namespace zep {

// Closes the serial port when the machine is about to sleep and when it wakes up, as the login
// manager announces with its PrepareForSleep signal on the system bus. The next command written
// opens the port again; a link the user wants is retried after resume. Without a system bus, or
// without a login manager on it, nothing happens.
class PowerEvents : public QObject {
  public:
    // Listens on the system bus.
    explicit PowerEvents(QObject* parent = nullptr);
    // Listens on `bus` (tests use a private bus).
    explicit PowerEvents(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PowerEvents() override;
    PowerEvents(const PowerEvents&) = delete;
    PowerEvents& operator=(const PowerEvents&) = delete;

    // True while subscribed to the signal.
    bool listening() const { return listening_; }

    // The signal's handler: `start` is true before sleep and false after resume. Closes the
    // port both times: a USB adapter may have been reset while the machine slept, so the next
    // write opens it afresh. After resume a wanted link is handed to the link-loss retries.
    static void prepareForSleep(bool start);

  private:
    QDBusConnection bus_;
    // Carries the signal's argument to prepareForSleep: the bus delivers to a meta-object
    // method, and a plain signal of a stock class serves without a meta-object of our own.
    QAction* relay_;
    bool listening_ = false;
};

}  // namespace zep
