/*
 * Hosts the front panel as a fixed-size Qt window. A PanelPainter draws into a QImage canvas, and
 * a View widget copies the changed parts of that canvas to the screen. Messages from any thread
 * arrive through post, as queued WindowMessageEvents, or through send, as direct or blocking
 * calls. handleMessage offers each message to the link core first and then to the painter. Link
 * timer ids are mapped to Qt timers in two maps kept in step, and timerEvent hands the link id to
 * core_.onTimer. shutDown runs once, whether it is reached from closeEvent, the destructor or the
 * caller, and it stops every timer before the core shuts down.
 */
#include "panel/CFrontPanelDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cstdio>

#include "app/Flags.h"
#include "app/Messages.h"
#include "app/ThreadRegistry.h"
#include "panel/PanelPainter.h"
#include "protocol/Anl_Send_Thread.h"
#include "protocol/LinkState.h"

namespace zep {

namespace {

// A message for the window, posted as a Qt event so it is handled on the window's thread in
// the order it was posted.
class WindowMessageEvent final : public QEvent {
  public:
    // registerEventType is called once, through the function-local static, so every
    // WindowMessageEvent carries the same type id, and event() compares against that id.
    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    // Carries the message id and both parameters unchanged to handleMessage on the window's
    // thread.
    WindowMessageEvent(uint32_t messageId, uintptr_t w, intptr_t l)
        : QEvent(kind()), id(messageId), wParam(w), lParam(l) {}
    uint32_t id;
    uintptr_t wParam;
    intptr_t lParam;
};

constexpr const char* kCaption = "ZEP for Orvane";

}  // namespace

// The client area: shows the canvas, nothing else.
class CFrontPanelDlg::View final : public QWidget {
  public:
    // Sized to the canvas. WA_OpaquePaintEvent tells Qt that paintEvent covers every pixel it is
    // asked for, so the background is not cleared first.
    View(const QImage& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // Copies only the exposed rectangle, so view_->update(r) from the painter's callback
        // repaints just the region that changed.
        p.drawImage(e->rect(), canvas_, e->rect());
    }

  private:
    const QImage& canvas_;
};

// options_ is declared before core_ and is initialised first. The error callback reads it only
// when it runs, choosing stderr for a screenshot run and a warning box otherwise.
CFrontPanelDlg::CFrontPanelDlg(PanelOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      canvas_(kWidth, kHeight, QImage::Format_RGB32),
      core_(*this, [this](const char* text) {
          // A run that only takes a screenshot has nobody to close a box: it reports on stderr.
          if (!options_.screenshotPath.empty()) {
              std::fprintf(stderr, "zep: %s\n", text);
              return;
          }
          // The warning box is modal and runs its own event loop until the user closes it.
          QMessageBox::warning(this, kCaption, QString::fromUtf8(text));
      }) {
    setWindowTitle(kCaption);
    canvas_.fill(Qt::black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenuBar();
    layout->setMenuBar(menuBar_);
    view_ = new View(canvas_, this);
    layout->addWidget(view_);
    // SetFixedSize locks the window to the size of the menu bar plus the fixed-size view.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    painter_ = std::make_unique<PanelPainter>(
        canvas_, *this, [this](const QRect& r) { view_->update(r); }, options_.skinDirectory);
}

// shutDown returns at once if it has already run. The main-window registration is cleared only if
// it still points at this window.
CFrontPanelDlg::~CFrontPanelDlg() {
    shutDown();
    if (mainWindow() == this) setMainWindow(nullptr);
}

void CFrontPanelDlg::buildMenuBar() {
    menuBar_ = new QMenuBar(this);
    QMenu* file = menuBar_->addMenu("File");
    // Exit posts UM_EXIT instead of closing directly, so the message goes through handleMessage:
    // the core sees it first, and only then is close() called.
    file->addAction("Exit", this, [this] { post(UM_EXIT); });
}

void CFrontPanelDlg::startUp() {
    // The window is registered as the main window before the core starts up.
    setMainWindow(this);
    showSplash();
    // The core's start-up runs the state store reset, menu load, settings, port and threads;
    // the skin and the display timers belong to the window.
    painter_->loadSkin();
    view_->update();
    // Both readouts redraw every 30 ms. The start-up paint timer fires once, because startupPaint
    // stops it on its first run.
    setTimer(timer::kMainReadout, 30);
    setTimer(timer::kSubReadout, 30);
    setTimer(timer::kStartupPaint, 10);
    core_.startUp(options_.link);
    // With --connect, the AnlSend thread is asked to toggle auto-information only after the core
    // has started.
    if (options_.connect) threads().post(ThreadId::AnlSend, UM_TOGGLE_AI);
}

// shutDown_ makes repeated calls no-ops. closing_ makes send drop cross-thread calls and stops
// startTimerOnThisThread from starting new timers.
void CFrontPanelDlg::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    closing_ = true;
    // All Qt timers are killed before core_.shutDown, so no link timer reaches the core through
    // timerEvent once it has shut down.
    for (const auto& [qtId, id] : qtTimers_)
        QObject::killTimer(qtId);
    timers_.clear();
    qtTimers_.clear();
    core_.shutDown();
}

void CFrontPanelDlg::showSplash() {
    const QImage picture = painter_->splashPicture();
    // When the skin has no splash picture, there is no splash window and no kSplash timer.
    if (picture.isNull()) return;
    // The splash label has no parent. WA_DeleteOnClose makes destroySplash's close() delete it,
    // and splash_ is then cleared.
    auto* label = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_DeleteOnClose);
    // The picture is stretched to kWidth by 400 pixels, whatever its own aspect ratio.
    QImage scaled = picture.scaled(kWidth, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(scaled));
    label->show();
    splash_ = label;
    setTimer(timer::kSplash, 3000);
}

void CFrontPanelDlg::destroySplash() {
    if (splash_) splash_->close();
    splash_ = nullptr;
}

// --- WindowLink ------------------------------------------------------------------------

void CFrontPanelDlg::post(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    // Qt takes ownership of the event and delivers it to event() on the window's thread, in the
    // order the events were posted.
    QCoreApplication::postEvent(this, new WindowMessageEvent(id, wParam, lParam));
}

intptr_t CFrontPanelDlg::send(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    // On the window's own thread the message is handled directly, because a blocking queued call
    // to one's own thread would wait forever.
    if (QThread::currentThread() == thread()) return handleMessage(id, wParam, lParam);
    // A worker waiting on a window that is shutting down (and waiting for the worker) would
    // hold both up: once closing, a send is dropped.
    if (closing_) return 0;
    intptr_t result = 0;
    // The worker blocks until the window thread has run the lambda, so result and the arguments,
    // captured by reference, are still alive when it writes them.
    QMetaObject::invokeMethod(
        this, [&] { result = handleMessage(id, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void CFrontPanelDlg::setTimer(uint32_t id, int periodMs) {
    // A QObject's timers can only be started and stopped from the thread it lives in, so calls
    // from other threads are queued to the window's thread.
    if (QThread::currentThread() == thread()) {
        startTimerOnThisThread(id, periodMs);
    } else {
        QMetaObject::invokeMethod(
            this, [this, id, periodMs] { startTimerOnThisThread(id, periodMs); },
            Qt::QueuedConnection);
    }
}

void CFrontPanelDlg::killTimer(uint32_t id) {
    if (QThread::currentThread() == thread()) {
        stopTimerOnThisThread(id);
    } else {
        QMetaObject::invokeMethod(
            this, [this, id] { stopTimerOnThisThread(id); }, Qt::QueuedConnection);
    }
}

// Starting an id that is already running replaces its Qt timer. If Qt cannot start a timer it
// returns 0, and nothing is recorded.
void CFrontPanelDlg::startTimerOnThisThread(uint32_t id, int periodMs) {
    if (closing_) return;
    stopTimerOnThisThread(id);
    // A period below 1 ms is raised to 1; for example, setTimer(id, 0) runs every millisecond.
    const int qtId = QObject::startTimer(periodMs < 1 ? 1 : periodMs, Qt::PreciseTimer);
    if (qtId == 0) return;
    // timers_ maps a link id to its Qt timer id; qtTimers_ maps it back for timerEvent.
    timers_[id] = qtId;
    qtTimers_[qtId] = id;
}

void CFrontPanelDlg::stopTimerOnThisThread(uint32_t id) {
    auto it = timers_.find(id);
    // Stopping an id that is not running does nothing.
    if (it == timers_.end()) return;
    QObject::killTimer(it->second);
    qtTimers_.erase(it->second);
    timers_.erase(it);
}

// --- Events -----------------------------------------------------------------------------

bool CFrontPanelDlg::event(QEvent* e) {
    if (e->type() == WindowMessageEvent::kind()) {
        const auto* m = static_cast<WindowMessageEvent*>(e);
        handleMessage(m->id, m->wParam, m->lParam);
        return true;
    }
    return QWidget::event(e);
}

void CFrontPanelDlg::timerEvent(QTimerEvent* e) {
    // Timer ids that are not in qtTimers_ are ignored.
    auto it = qtTimers_.find(e->timerId());
    if (it == qtTimers_.end()) return;
    core_.onTimer(it->second);
}

void CFrontPanelDlg::closeEvent(QCloseEvent* e) {
    shutDown();
    e->accept();
}

intptr_t CFrontPanelDlg::handleMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    // The core takes the message first; when it handles the message, the window does nothing more.
    // Every path returns 0.
    if (core_.handleWindowMessage(Message{id, wParam, lParam})) return 0;
    if (id == UM_EXIT) {
        close();
        return 0;
    }
    painter_->handle(id, wParam, lParam);
    // Each message the painter draws may be the first one after the link reaches Running, so the
    // screenshot test follows every message.
    maybeTakeScreenshot();
    return 0;
}

// --- Window timers ----------------------------------------------------------------------

void CFrontPanelDlg::controlTimer(uint32_t) {}
void CFrontPanelDlg::redrawMainReadout() {
    painter_->drawMainReadout();
}
void CFrontPanelDlg::redrawSubReadout() {
    painter_->drawSubReadout();
}

void CFrontPanelDlg::startupPaint() {
    // Stops its own timer first, so the 10 ms start-up timer paints only once. startupPainted_
    // then allows the screenshot.
    stopTimerOnThisThread(timer::kStartupPaint);
    painter_->startupPaint();
    startupPainted_ = true;
    maybeTakeScreenshot();
}

void CFrontPanelDlg::fullRedraw() {
    // Like startupPaint, this stops its own timer, so a full redraw runs once each time
    // kFullRedraw is started.
    stopTimerOnThisThread(timer::kFullRedraw);
    painter_->fullRedraw();
}

void CFrontPanelDlg::peakHoldEnded() {
    painter_->peakHoldEnded();
}

// A screenshot is taken at most once: only when a path is set and the start-up paint is done, and
// with --connect only once the link is Running.
void CFrontPanelDlg::maybeTakeScreenshot() {
    if (options_.screenshotPath.empty() || screenshotTaken_ || !startupPainted_) return;
    if (options_.connect && linkState() != LinkState::Running) return;
    screenshotTaken_ = true;
    // Everything the running link reported so far is drawn first.
    painter_->fullRedraw();
    canvas_.save(QString::fromStdString(options_.screenshotPath), "PNG");
    // The close is queued, so the current handler returns before the window closes.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

}  // namespace zep
