/*
 * Tests PowerEvents, which closes the serial port around sleep and wake. The tests call the static
 * prepareForSleep directly, and check that waking posts UM_LINK_LOST to the AnswerAnalyser thread
 * only when a link is wanted. They also check that a bus that cannot be reached leaves PowerEvents
 * idle, and that a real PrepareForSleep signal sent on a private dbus-daemon closes the port.
 * PortFixture supplies SerialPort() and the pty whose bytes the first test reads. The two bus
 * tests are skipped under ThreadSanitizer.
 */
#include "panel/PowerEvents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <functional>

#include "base/Messages.h"
#include "support/PortFixture.h"

namespace zep {
namespace {

#if defined(__SANITIZE_THREAD__)
// GCC defines __SANITIZE_THREAD__, while Clang reports the sanitizer through __has_feature;
// compilers with neither get false.
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

using PowerEventsTest = test::PortFixture;

// Both the sleep (true) and the wake (false) notice close the port, and a second sleep notice on
// an already closed port leaves it closed.
TEST_F(PowerEventsTest, GoingToSleepAndWakingUpCloseThePort) {
    ASSERT_TRUE(SerialPort().open());
    PowerEvents::prepareForSleep(true);
    EXPECT_FALSE(SerialPort().isOpen());
    PowerEvents::prepareForSleep(true);  // already closed
    EXPECT_FALSE(SerialPort().isOpen());
    ASSERT_TRUE(SerialPort().open());
    PowerEvents::prepareForSleep(false);
    EXPECT_FALSE(SerialPort().isOpen());

    // The next write opens the port again as before.
    ASSERT_TRUE(SerialPort().open());
    // By this point the pty has received AI0; three times over the opens and closes above, twelve
    // bytes in all.
    EXPECT_EQ(pty.read(12), "AI0;AI0;AI0;");
}

TEST_F(PowerEventsTest, WakingUpHandsAWantedLinkToTheRetries) {
    // The registry takes ownership of the recorder, so a raw pointer is kept to read its counts
    // afterwards.
    auto recorder = std::make_unique<test::RecordingThread>();
    test::RecordingThread* analysis = recorder.get();
    threads().start(ThreadId::AnswerAnalyser, std::move(recorder));
    // The counts add up across passes, so false must come first: with the order swapped, the false
    // pass would already see the earlier message and count 1.
    for (const bool wanted : {false, true}) {
        flags::linkWanted = wanted;
        PowerEvents::prepareForSleep(true);
        PowerEvents::prepareForSleep(false);
        ASSERT_TRUE(analysis->flush());
        EXPECT_EQ(analysis->count(UM_LINK_LOST), wanted ? 1u : 0u) << wanted;
    }
    // Restores the global flag so later tests do not start with a wanted link.
    flags::linkWanted = false;
}

TEST_F(PowerEventsTest, WithoutABusNothingHappens) {
    if (kThreadSanitizer) GTEST_SKIP() << "starts Qt's message-bus thread";
    // Connects under a fixed connection name to a socket path that does not exist, so the
    // connection fails and PowerEvents must not listen.
    PowerEvents power(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/zep"),
                                                    QStringLiteral("zep-no-bus")));
    EXPECT_FALSE(power.listening());
    ASSERT_TRUE(SerialPort().open());
    // Events are processed once to show that nothing queued by the failed connection closes the
    // port.
    QCoreApplication::processEvents();
    EXPECT_TRUE(SerialPort().isOpen());
    // Releases the named connection so the name does not linger for later tests.
    QDBusConnection::disconnectFromBus(QStringLiteral("zep-no-bus"));
}

// Pumps Qt events in slices of up to 20 ms until `done` holds or the timeout passes, then reports
// `done` one last time.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The login manager's signal on a private message bus.
TEST_F(PowerEventsTest, PrepareForSleepSignalOnTheBusClosesThePort) {
    if (kThreadSanitizer) GTEST_SKIP() << "starts Qt's message-bus thread";
    const QString daemon = QStringLiteral("/usr/bin/dbus-daemon");
    if (!QFileInfo::exists(daemon)) GTEST_SKIP() << "no dbus-daemon";
    QProcess bus;
    // --nofork keeps the daemon as this QProcess's child, and --print-address=1 writes the bus
    // address to its standard output.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted(5000));
    // Reads until a whole address line is available, or until a 5 s wait brings no more output.
    while (!bus.canReadLine() && bus.waitForReadyRead(5000)) {
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    {
        // Two clients on one bus: the listener is handed to PowerEvents, and the manager claims
        // the login1 service name and sends the signal.
        QDBusConnection listener = QDBusConnection::connectToBus(address, "zep-listener");
        QDBusConnection manager = QDBusConnection::connectToBus(address, "zep-login-manager");
        ASSERT_TRUE(listener.isConnected());
        ASSERT_TRUE(manager.isConnected());
        ASSERT_TRUE(manager.registerService(QStringLiteral("org.freedesktop.login1")));

        PowerEvents power(listener);
        ASSERT_TRUE(power.listening());
        ASSERT_TRUE(SerialPort().open());

        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        // The single boolean argument true means the system is going to sleep.
        signal << true;
        ASSERT_TRUE(manager.send(signal));
        // The signal reaches the listener asynchronously, so events are pumped until the port
        // closes or 5 s pass.
        EXPECT_TRUE(processEventsUntil([] { return !SerialPort().isOpen(); }));
    }
    // The connection objects have left the inner scope before their names are disconnected; then
    // the daemon is stopped and reaped.
    QDBusConnection::disconnectFromBus("zep-listener");
    QDBusConnection::disconnectFromBus("zep-login-manager");
    bus.terminate();
    bus.waitForFinished(5000);
}

}  // namespace
}  // namespace zep
