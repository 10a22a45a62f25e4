#include "panel/PowerEvents.h"

#include <QAction>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/ThreadRegistry.h"
#include "serial/SerialPort.h"

namespace zep {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");
}  // namespace

PowerEvents::PowerEvents(QObject* parent) : PowerEvents(QDBusConnection::systemBus(), parent) {}

PowerEvents::PowerEvents(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), relay_(new QAction(this)) {
    connect(relay_, &QAction::toggled, this, &PowerEvents::prepareForSleep);
    if (bus_.isConnected()) {
        listening_ =
            bus_.connect(kService, kPath, kInterface, kSignal, relay_, SIGNAL(toggled(bool)));
    }
}

PowerEvents::~PowerEvents() {
    if (listening_) {
        bus_.disconnect(kService, kPath, kInterface, kSignal, relay_, SIGNAL(toggled(bool)));
    }
}

void PowerEvents::prepareForSleep(bool start) {
    SerialPort().close();
    // Awake again with the link wanted: it is taken as lost and retried at once, as after a
    // pulled cable, so it comes back even when nothing is written.
    if (!start && flags::linkWanted.load()) threads().post(ThreadId::AnswerAnalyser, UM_LINK_LOST);
}

}  // namespace zep
