#include "widgets/WindowHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zep {

namespace {

// Watches the application's key presses for one window. An application filter sees a key
// before the focus widget does, which a filter on the window itself would not.
class KeyRoute final : public QObject {
  public:
    KeyRoute(QWidget* window, std::function<bool(const QKeyEvent&)> filter)
        : QObject(window), window_(window), filter_(std::move(filter)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        if (static_cast<QWidget*>(watched)->window() != window_) return false;
        return filter_(static_cast<const QKeyEvent&>(*e));
    }

  private:
    QWidget* window_;
    std::function<bool(const QKeyEvent&)> filter_;
};

}  // namespace

void routeKeys(QWidget* window, std::function<bool(const QKeyEvent&)> filter) {
    if (window == nullptr || !filter || qApp == nullptr) return;
    new KeyRoute(window, std::move(filter));
}

void routeKeysThroughHost(QWidget* window, WindowHost& host) {
    routeKeys(window, [&host](const QKeyEvent& e) { return host.windowKey(e); });
}

HostedWindow::HostedWindow(WindowHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setModal(false);
    routeKeysThroughHost(this, host_);
}

void HostedWindow::hostMessage(uint32_t, uintptr_t, intptr_t) {}

}  // namespace zep
