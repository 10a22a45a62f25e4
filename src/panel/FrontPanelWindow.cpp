#include "panel/FrontPanelWindow.h"

#include "SkinResources.h"
#include "app/StatusLine.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdio>

#include "base/Flags.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/ThreadRegistry.h"
#include "panel/PanelPainter.h"
#include "panel/PanelRules.h"
#include "panel/PowerEvents.h"
#include "panel/SkinTable.h"
#include "platform/Clock.h"
#include "protocol/CommandGenerator.h"
#include "protocol/LinkState.h"
#include "widgets/ShortcutKeyPress.h"
#include "windows/PortDialogs.h"
#include "windows/UtilityDialogs.h"
#include "windows/cw/CwWindow.h"
#include "windows/equaliser/EqualiserWindow.h"
#include "windows/playback/PlaybackWindow.h"
#include "windows/repeater/RepeaterWindow.h"
#include "windows/rotator/RotatorWindow.h"

namespace zep {

namespace {

// A message for the window, posted as a Qt event so it is handled on the window's thread in
// the order it was posted.
class WindowMessageEvent final : public QEvent {
  public:
    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    WindowMessageEvent(uint32_t messageId, uintptr_t w, intptr_t l)
        : QEvent(kind()), id(messageId), wParam(w), lParam(l) {}
    uint32_t id;
    uintptr_t wParam;
    intptr_t lParam;
};

constexpr const char* kCaption = kProgramTitle;
// How long an option window opened for a screenshot runs before it is saved.
constexpr int kWindowScreenshotDelayMs = 2000;

// How often the status line and the dimming follow the link.
constexpr int kStatusRefreshMs = 250;

// The parts of the panel that show the radio's values: the three readouts and the meter. They
// are dimmed while no link runs, so values from before a loss do not pass for live ones.
std::vector<QRect> staleDisplayRects() {
    std::vector<QRect> rects;
    const SkinGroup readouts[][3] = {
        {SkinGroup::MainDigits, SkinGroup::Main10Hz, SkinGroup::MainPoints},
        {SkinGroup::SubDigits, SkinGroup::Sub10Hz, SkinGroup::SubPoints},
        {SkinGroup::ClarDigits, SkinGroup::ClarPoint, SkinGroup::ClarPlus},
        {SkinGroup::SMeterBar, SkinGroup::SMeterBar, SkinGroup::SMeterBar},
    };
    for (const auto& groups : readouts) {
        QRect r;
        for (SkinGroup g : groups) {
            for (int p = 0; p < SkinTable::group(g).positions; ++p) {
                const SkinRect s = SkinTable::positionRect(g, p);
                r |= QRect(s.x, s.y, s.width, s.height);
            }
        }
        rects.push_back(r);
    }
    const SkinRect meter = SkinTable::itemRect(SkinItem::MeterFace251);
    rects.emplace_back(meter.x, meter.y, meter.width, meter.height);
    return rects;
}

// Only a link that answers shows live values.
bool linkShowsLiveValues(LinkState s) {
    return s == LinkState::IdentityRequested || s == LinkState::Reading || s == LinkState::Running;
}

}  // namespace

// The client area: shows the canvas and hands every mouse action to the panel controls. It
// keeps the pointer and button state the controls poll on their timers. Everything it hands
// on is in panel coordinates, whatever the zoom and the canvas's scale.
class FrontPanelWindow::View final : public QWidget {
  public:
    // `rescale` is called (queued) when the screen or the zoom calls for a canvas of another
    // scale than the one shown.
    View(const QImage& canvas, PanelControls& controls, std::function<void()> rescale,
         QWidget* parent)
        : QWidget(parent), canvas_(canvas), controls_(controls), rescale_(std::move(rescale)) {
        setFixedSize(kPanelWidth, kPanelHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    PanelHost::Pointer pointer() const { return pointer_; }

    bool dimmed() const { return dimmed_; }
    void setDimmed(bool dimmed) {
        if (dimmed == dimmed_) return;
        dimmed_ = dimmed;
        for (const QRect& r : staleRects_)
            updatePanelRect(r);
    }

    // The whole panel drawn larger; the controls still see panel coordinates.
    int zoomPercent() const { return zoomPercent_; }
    // The canvas scale this screen and zoom call for.
    int wantedScale() const { return skinScaleFor(devicePixelRatioF(), zoomPercent_); }
    void setZoom(int percent) {
        zoomPercent_ = percent;
        setFixedSize(kPanelWidth * percent / 100, kPanelHeight * percent / 100);
        update();
    }
    // Repaints what covers the panel rectangle `r`.
    void updatePanelRect(const QRect& r) {
        if (zoomPercent_ == 100) {
            update(r);
            return;
        }
        update(QRect(r.x() * zoomPercent_ / 100 - 1, r.y() * zoomPercent_ / 100 - 1,
                     r.width() * zoomPercent_ / 100 + 3, r.height() * zoomPercent_ / 100 + 3));
    }
    // A point of the view in panel coordinates.
    QPoint toPanel(QPointF at) const {
        return QPoint(static_cast<int>(at.x() * 100 / zoomPercent_),
                      static_cast<int>(at.y() * 100 / zoomPercent_));
    }

  protected:
    // Each key and knob names itself in a tooltip.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        const auto* help = static_cast<QHelpEvent*>(e);
        const QPoint at = toPanel(help->pos());
        const QString name = PanelPainter::controlName(hitTest(at.x(), at.y()));
        if (name.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), name, this);
        }
        return true;
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The part of the panel under the area to paint.
        const QRect panel(0, 0, kPanelWidth, kPanelHeight);
        QRect area = e->rect() & panel;
        if (zoomPercent_ != 100) {
            p.scale(zoomPercent_ / 100.0, zoomPercent_ / 100.0);
            area = QRect(toPanel(e->rect().topLeft()), toPanel(e->rect().bottomRight()))
                       .adjusted(-1, -1, 2, 2) &
                   panel;
        }
        // The canvas's own pixels under it: twice as many on a canvas of ratio 2.
        const double d = canvas_.devicePixelRatio();
        p.drawImage(QRectF(area), canvas_,
                    QRectF(area.x() * d, area.y() * d, area.width() * d, area.height() * d));
        // Over the picture, never into it: the canvas keeps what the radio last reported.
        if (dimmed_) {
            for (const QRect& r : staleRects_)
                p.fillRect(r & area, QColor(0, 0, 0, 150));
        }
        // Moved to a screen of another density: the canvas follows once this paint is done.
        if (!rescalePending_ && wantedScale() != static_cast<int>(d)) {
            rescalePending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rescalePending_ = false;
                    rescale_();
                },
                Qt::QueuedConnection);
        }
    }
    // A double click arrives here too, as the second press.
    void mousePressEvent(QMouseEvent* e) override {
        track(e);
        const QPoint at = toPanel(e->position());
        if (e->button() == Qt::LeftButton) controls_.leftPress(at.x(), at.y());
        if (e->button() == Qt::RightButton) controls_.rightPress(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        track(e);
        const QPoint at = toPanel(e->position());
        if (e->button() == Qt::LeftButton) controls_.leftRelease(at.x(), at.y());
        if (e->button() == Qt::RightButton) controls_.rightRelease(at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override { track(e); }
    void wheelEvent(QWheelEvent* e) override {
        const QPoint at = toPanel(e->position());
        pointer_.x = at.x();
        pointer_.y = at.y();
        controls_.wheel(e->angleDelta().y(), at.x(), at.y());
        e->accept();
    }

  private:
    void track(const QMouseEvent* e) {
        const QPoint at = toPanel(e->position());
        pointer_.x = at.x();
        pointer_.y = at.y();
        pointer_.left = (e->buttons() & Qt::LeftButton) != 0;
        pointer_.right = (e->buttons() & Qt::RightButton) != 0;
    }

    const QImage& canvas_;
    PanelControls& controls_;
    std::function<void()> rescale_;
    bool rescalePending_ = false;
    PanelHost::Pointer pointer_;
    const std::vector<QRect> staleRects_ = staleDisplayRects();
    bool dimmed_ = true;
    int zoomPercent_ = 100;
};

FrontPanelWindow::FrontPanelWindow(PanelOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      canvas_(kPanelWidth, kPanelHeight, QImage::Format_RGB32),
      core_(*this,
            [this](const char* text) {
                if (errorPresenter_) {
                    errorPresenter_(text);
                    return;
                }
                // A run that only takes a screenshot has nobody to close a box: it reports on
                // stderr.
                if (!options_.screenshotPath.empty()) {
                    std::fprintf(stderr, "zep: %s\n", text);
                    return;
                }
                QMessageBox::warning(this, kCaption, QString::fromUtf8(text));
            }),
      controls_(*this, *this),
      shortcuts_(*this, [this] { showVersion(); }) {
    setWindowTitle(kCaption);
    // Our own icon, drawn with the skin; the windows the panel opens show it too.
    initSkinResources();
    setWindowIcon(QIcon(QStringLiteral(":/skin/icon.png")));
    canvas_.fill(Qt::black);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenuBar();
    layout->setMenuBar(menuBar_);
    view_ = new View(
        canvas_, controls_, [this] { matchCanvasScale(); }, this);
    layout->addWidget(view_);
    // The status line: outside the 1024 x 335 picture, under it.
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    statusText_ = new QLabel(statusBar_);
    statusBar_->addWidget(statusText_, 1);
    layout->addWidget(statusBar_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The panel's own keys: F1 shows the Version window only while no window is open.
    routeKeys(this, [this](const QKeyEvent& e) {
        const auto k = shortcutKeyPress(e);
        return k && shortcuts_.filter(*k, !controls_.busy());
    });
    painter_ = std::make_unique<PanelPainter>(
        canvas_, *this, [this](const QRect& r) { view_->updatePanelRect(r); },
        options_.skinDirectory);
}

FrontPanelWindow::~FrontPanelWindow() {
    shutDown();
    if (mainWindow() == this) setMainWindow(nullptr);
}

QWidget* FrontPanelWindow::view() const {
    return view_;
}

void FrontPanelWindow::buildMenuBar() {
    menuBar_ = new QMenuBar(this);
    struct Command {
        const char* menu;
        const char* text;
        int id;
        PanelWindow window;  // the window it opens; Count for none
    };
    static constexpr PanelWindow kNone = PanelWindow::Count;
    static constexpr Command kCommands[] = {
        // "&" marks the mnemonic; "…" a command that opens a window.
        {"&File", "E&xit", menu_command::kExit, kNone},
        {"&Setup", "Command &Send…", menu_command::kCommandSend, PanelWindow::CommandSend},
        {"&Setup", "&COM Select…", menu_command::kComSelect, PanelWindow::ComSelect},
        {"&Setup", "&Baud rate…", menu_command::kBaudRate, PanelWindow::BaudRate},
        {"&Option", "&Playback…", menu_command::kPlayback, PanelWindow::Playback},
        {"&Option", "&Rotator…", menu_command::kRotator, PanelWindow::Rotator},
        {"&Option", "C&W…", menu_command::kCw, PanelWindow::Cw},
        {"&Option", "R&epeater…", menu_command::kRepeater, PanelWindow::Repeater},
        {"&Option", "Pr&mtrc…", menu_command::kPrmtrc, PanelWindow::Equaliser},
        {"&Option", "P-Prm&trc…", menu_command::kPPrmtrc, PanelWindow::Equaliser},
        {"&Help", "&Version…", menu_command::kVersion, kNone},
    };
    std::map<std::string, QMenu*> menus;
    for (const Command& c : kCommands) {
        QMenu*& menu = menus[c.menu];
        // View comes before Help.
        if (menu == nullptr && std::string(c.menu) == "&Help") buildViewMenu();
        if (menu == nullptr) menu = menuBar_->addMenu(c.menu);
        const int id = c.id;
        QAction* action = menu->addAction(c.text, this, [this, id] { controls_.menuCommand(id); });
        if (id != menu_command::kExit) menuCommands_.emplace_back(action, c.window);
    }
    addSharingEntry(menus["&Setup"]);
    setMenuBarEnabled(true);
}

void FrontPanelWindow::addSharingEntry(QMenu* setup) {
    if (options_.sharing == nullptr || setup == nullptr) return;
    QAction* entry = setup->addAction("Share &radio (rigctld)…");
    entry->setCheckable(true);
    entry->setChecked(options_.sharing->running());
    connect(entry, &QAction::triggered, this, [this, entry](bool on) { chooseSharing(entry, on); });
}

// Asks where to listen (the loopback address unless the user names another), then starts or
// stops the server; the menu tick shows what runs.
void FrontPanelWindow::chooseSharing(QAction* entry, bool on) {
    RadioSharing& sharing = *options_.sharing;
    QString where;
    if (on) {
        bool ok = false;
        where = QInputDialog::getText(
            this, "Share radio (rigctld)",
            "Listen on [address:]port. 127.0.0.1 lets only programs on this computer in;\n"
            "0.0.0.0 lets in every computer that reaches this one.",
            QLineEdit::Normal, QString::fromStdString(listenAddressText(sharing.offeredAddress())),
            &ok);
        if (!ok) {
            entry->setChecked(sharing.running());
            return;
        }
    }
    std::string error;
    if (!sharing.choose(on, where.trimmed().toStdString(), error))
        QMessageBox::warning(this, kCaption, QString::fromStdString(error));
    entry->setChecked(sharing.running());
}

void FrontPanelWindow::buildViewMenu() {
    QMenu* view = menuBar_->addMenu(QStringLiteral("&View"));
    auto* group = new QActionGroup(view);
    static constexpr const char* kZoomTexts[] = {"Zoom &100 %", "Zoom 1&50 %", "Zoom &200 %"};
    static_assert(std::size(kZoomTexts) == std::size(kZoomSteps));
    for (std::size_t i = 0; i < std::size(kZoomSteps); ++i) {
        const int percent = kZoomSteps[i];
        QAction* a = view->addAction(QString::fromUtf8(kZoomTexts[i]), this,
                                     [this, percent] { setZoom(percent); });
        a->setCheckable(true);
        a->setData(percent);
        a->setActionGroup(group);
        zoomActions_.push_back(a);
    }
    zoomActions_.front()->setChecked(true);
}

int FrontPanelWindow::zoomPercent() const {
    return view_->zoomPercent();
}

void FrontPanelWindow::setZoom(int percent) {
    if (!isZoomStep(percent)) return;
    view_->setZoom(percent);
    windowSettings_.zoomPercent = percent;
    for (QAction* a : zoomActions_)
        a->setChecked(a->data().toInt() == percent);
    matchCanvasScale();
}

int FrontPanelWindow::canvasScale() const {
    return canvas_.devicePixelRatio() > 1.0 ? 2 : 1;
}

void FrontPanelWindow::matchCanvasScale() {
    const int scale = view_->wantedScale();
    if (scale == canvasScale()) return;
    // A new canvas of the scale's size; the painter draws on it in panel coordinates as before.
    QImage canvas(kPanelWidth * scale, kPanelHeight * scale, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::black);
    canvas_.swap(canvas);
    // Before start-up the skin is loaded and painted there.
    if (!skinLoaded_) return;
    painter_->loadSkin();
    if (startupPainted_) painter_->fullRedraw();
    view_->update();
}

void FrontPanelWindow::startUp() {
    setMainWindow(this);
    // Back where it was, unless that place is on no screen any more.
    windowSettings_ = readWindowSettings();
    setZoom(options_.zoomPercent != 0 ? options_.zoomPercent : windowSettings_.zoomPercent);
    if (windowSettings_.x && windowSettings_.y) {
        const QPoint at(*windowSettings_.x, *windowSettings_.y);
        if (QGuiApplication::screenAt(at) != nullptr) move(at);
    }
    showSplash();
    // The core's start-up runs the state store reset, menu load, settings, port and threads;
    // the skin and the display timers belong to the window.
    painter_->loadSkin();
    skinLoaded_ = true;
    view_->update();
    setTimer(timer::kMainReadout, 30);
    setTimer(timer::kSubReadout, 30);
    setTimer(timer::kStartupPaint, 10);
    core_.startUp(options_.link);
    powerEvents_ = new PowerEvents(this);
    updateStatusLine();
    statusTimer_ = QObject::startTimer(kStatusRefreshMs);
    // --connect presses the COM key.
    if (options_.connect) threads().post(ThreadId::CommandGenerator, UM_COM_KEY);
}

void FrontPanelWindow::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    closing_ = true;
    if (isVisible() && options_.screenshotPath.empty()) {
        windowSettings_.x = pos().x();
        windowSettings_.y = pos().y();
        writeWindowSettings(windowSettings_);
    }
    for (const auto& [qtId, id] : qtTimers_)
        QObject::killTimer(qtId);
    if (statusTimer_ != 0) QObject::killTimer(statusTimer_);
    statusTimer_ = 0;
    timers_.clear();
    qtTimers_.clear();
    // A shutdown within the splash's three seconds: its timer is gone, so it goes here.
    delete splash_;
    splash_ = nullptr;
    for (auto& d : dialogs_) {
        if (d) d->deleteLater();
        d.clear();
    }
    core_.shutDown();
}

void FrontPanelWindow::showSplash() {
    const QImage picture = painter_->splashPicture();
    if (picture.isNull()) return;
    auto* label = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_DeleteOnClose);
    // As many pixels as the screen has under the splash's size.
    const qreal ratio = devicePixelRatioF();
    QImage scaled = picture.scaled(qRound(kSkinSplashTarget.width * ratio),
                                   qRound(kSkinSplashTarget.height * ratio), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(scaled));
    label->show();
    splash_ = label;
    setTimer(timer::kSplash, 3000);
}

void FrontPanelWindow::destroySplash() {
    if (splash_) splash_->close();
    splash_ = nullptr;
}

// --- WindowLink ------------------------------------------------------------------------

void FrontPanelWindow::post(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    QCoreApplication::postEvent(this, new WindowMessageEvent(id, wParam, lParam));
}

intptr_t FrontPanelWindow::send(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (QThread::currentThread() == thread()) return handleMessage(id, wParam, lParam);
    // A worker waiting on a window that is shutting down (and waiting for the worker) would
    // hold both up: once closing, a send is dropped.
    if (closing_) return 0;
    intptr_t result = 0;
    QMetaObject::invokeMethod(
        this, [&] { result = handleMessage(id, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void FrontPanelWindow::setTimer(uint32_t id, int periodMs) {
    if (QThread::currentThread() == thread()) {
        startTimerOnThisThread(id, periodMs);
    } else {
        QMetaObject::invokeMethod(
            this, [this, id, periodMs] { startTimerOnThisThread(id, periodMs); },
            Qt::QueuedConnection);
    }
}

void FrontPanelWindow::killTimer(uint32_t id) {
    if (QThread::currentThread() == thread()) {
        stopTimerOnThisThread(id);
    } else {
        QMetaObject::invokeMethod(
            this, [this, id] { stopTimerOnThisThread(id); }, Qt::QueuedConnection);
    }
}

void FrontPanelWindow::startTimerOnThisThread(uint32_t id, int periodMs) {
    if (closing_) return;
    stopTimerOnThisThread(id);
    const int qtId = QObject::startTimer(periodMs < 1 ? 1 : periodMs, Qt::PreciseTimer);
    if (qtId == 0) return;
    timers_[id] = qtId;
    qtTimers_[qtId] = id;
}

void FrontPanelWindow::stopTimerOnThisThread(uint32_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QObject::killTimer(it->second);
    qtTimers_.erase(it->second);
    timers_.erase(it);
}

// --- Events -----------------------------------------------------------------------------

bool FrontPanelWindow::event(QEvent* e) {
    if (e->type() == WindowMessageEvent::kind()) {
        const auto* m = static_cast<WindowMessageEvent*>(e);
        handleMessage(m->id, m->wParam, m->lParam);
        return true;
    }
    return QWidget::event(e);
}

void FrontPanelWindow::timerEvent(QTimerEvent* e) {
    if (e->timerId() == statusTimer_) {
        updateStatusLine();
        return;
    }
    auto it = qtTimers_.find(e->timerId());
    if (it == qtTimers_.end()) return;
    core_.onTimer(it->second);
}

void FrontPanelWindow::closeEvent(QCloseEvent* e) {
    shutDown();
    e->accept();
}

intptr_t FrontPanelWindow::handleMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (core_.handleWindowMessage(Message{id, wParam, lParam})) return 0;
    if (id == UM_EXIT) {
        close();
        return 0;
    }
    if (id == UM_WAIT_DONE) {
        if (waitBox_ != nullptr) waitBox_->waitDone();
        return 0;
    }
    painter_->handle(id, wParam, lParam);
    controls_.notification(id, wParam, lParam);
    maybeTakeScreenshot();
    return 0;
}

// --- Window timers ----------------------------------------------------------------------

void FrontPanelWindow::controlTimer(uint32_t id) {
    controls_.timer(id);
}
void FrontPanelWindow::redrawMainReadout() {
    painter_->drawMainReadout();
}
void FrontPanelWindow::redrawSubReadout() {
    painter_->drawSubReadout();
}

void FrontPanelWindow::startupPaint() {
    stopTimerOnThisThread(timer::kStartupPaint);
    painter_->startupPaint();
    startupPainted_ = true;
    maybeTakeScreenshot();
}

void FrontPanelWindow::fullRedraw() {
    stopTimerOnThisThread(timer::kFullRedraw);
    painter_->fullRedraw();
}

void FrontPanelWindow::macroNext() {
    shortcuts_.macroNext();
}

void FrontPanelWindow::peakHoldEnded() {
    painter_->peakHoldEnded();
}

// Chooses the menu command of the option window asked for on the command line; true when
// its window is open.
bool FrontPanelWindow::openAskedWindow() {
    struct Command {
        const char* name;
        int id;
        PanelWindow window;
    };
    static constexpr Command kCommands[] = {
        {"CW", menu_command::kCw, PanelWindow::Cw},
        {"Playback", menu_command::kPlayback, PanelWindow::Playback},
        {"Rotator", menu_command::kRotator, PanelWindow::Rotator},
        {"Repeater", menu_command::kRepeater, PanelWindow::Repeater},
        {"Prmtrc", menu_command::kPrmtrc, PanelWindow::Equaliser},
        {"P-Prmtrc", menu_command::kPPrmtrc, PanelWindow::Equaliser},
    };
    for (const Command& c : kCommands) {
        if (options_.openWindow != c.name) continue;
        if (!controls_.windowOpen(c.window)) controls_.menuCommand(c.id);
        return dialog(c.window) != nullptr;
    }
    return false;
}

void FrontPanelWindow::updateStatusLine() {
    LinkStatus status = currentLinkStatus(clock().nowMs());
    if (options_.sharing != nullptr) status.clients = options_.sharing->clientCount();
    statusText_->setText(QString::fromStdString(statusLineText(status)));
    view_->setDimmed(!linkShowsLiveValues(status.state));
    // --screenshot-when: the whole window, status line included, once the link is there.
    const std::string& when = options_.screenshotWhen;
    if (!when.empty() && !screenshotTaken_ && startupPainted_ &&
        linkStateWords(status).rfind(when, 0) == 0 &&
        (when != "reading" || status.progress >= 30)) {
        screenshotTaken_ = true;
        noteScreenshot(grab().save(QString::fromStdString(options_.screenshotPath), "PNG"));
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

QString FrontPanelWindow::statusText() const {
    return statusText_->text();
}

bool FrontPanelWindow::displayDimmed() const {
    return view_->dimmed();
}

void FrontPanelWindow::maybeTakeScreenshot() {
    if (!startupPainted_ || screenshotTaken_) return;
    // --screenshot-when saves the whole window, from the status line's refresh.
    if (!options_.screenshotWhen.empty()) return;
    if (options_.connect && linkState() != LinkState::Running) return;
    const bool window = !options_.openWindow.empty() && openAskedWindow();
    if (options_.screenshotPath.empty()) {
        screenshotTaken_ = true;  // nothing more to do here
        return;
    }
    screenshotTaken_ = true;
    if (window) {
        // The window shows the answers to its first reads before it is saved.
        const std::string path = options_.screenshotPath;
        QTimer::singleShot(kWindowScreenshotDelayMs, this, [this, path] {
            bool saved = false;
            for (const QPointer<QDialog>& d : dialogs_) {
                if (d && d->grab().save(QString::fromStdString(path), "PNG")) saved = true;
            }
            noteScreenshot(saved);
            close();
        });
        return;
    }
    // Everything the running link reported so far is drawn first.
    painter_->fullRedraw();
    noteScreenshot(canvas_.save(QString::fromStdString(options_.screenshotPath), "PNG"));
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// A picture that could not be written is said, and the run then ends with a failure.
void FrontPanelWindow::noteScreenshot(bool saved) {
    if (saved) return;
    screenshotFailed_ = true;
    std::fprintf(stderr, "zep: cannot write %s\n", options_.screenshotPath.c_str());
}

}  // namespace zep

namespace zep {

// --- PanelHost ----------------------------------------------------------------------------

PanelHost::Pointer FrontPanelWindow::pointer() const {
    return view_->pointer();
}

int32_t FrontPanelWindow::popupMenu(const PopupMenu& menu) {
    if (popupChooser_) return popupChooser_(menu);
    QMenu popup(this);
    for (const PopupItem& item : menu.items) {
        QAction* a = popup.addAction(QString::fromUtf8(item.text));
        a->setData(item.id);
    }
    // The menu's origin is given from the window's outer top-left corner, in panel pixels.
    const int zoom = view_->zoomPercent();
    const QAction* chosen =
        popup.exec(frameGeometry().topLeft() + QPoint(menu.x * zoom / 100, menu.y * zoom / 100));
    return chosen == nullptr ? 0 : chosen->data().toInt();
}

void FrontPanelWindow::setMenuBarEnabled(bool enabled) {
    // A command whose window this build does not have stays grey.
    for (const auto& [action, window] : menuCommands_)
        action->setEnabled(enabled && (window == PanelWindow::Count || available(window)));
}

bool FrontPanelWindow::available(PanelWindow window) const {
    switch (window) {
        case PanelWindow::CommandSend:
        case PanelWindow::ComSelect:
        case PanelWindow::BaudRate:
        case PanelWindow::KeypadEntry:
        case PanelWindow::Connecting:
        case PanelWindow::MenuList:
        case PanelWindow::Playback:
        case PanelWindow::Cw:
        case PanelWindow::Repeater:
        case PanelWindow::Rotator:
        case PanelWindow::Equaliser:
            return true;
        default:
            return false;
    }
}

// An option window is a HostedWindow: it gets its case here and in available(); the panel
// controls keep its open flag, the menu bar and the forwarding of its display updates.
bool FrontPanelWindow::openWindow(PanelWindow window, int set) {
    if (shutDown_) return false;
    QDialog* d = nullptr;
    switch (window) {
        case PanelWindow::CommandSend:
            d = new CommandSendDialog(this);
            break;
        case PanelWindow::ComSelect:
            d = new ComSelectDialog(this);
            break;
        case PanelWindow::BaudRate:
            d = new BaudRateDialog(this);
            break;
        case PanelWindow::KeypadEntry:
            d = new VfoSetDialog(this);
            break;
        case PanelWindow::Connecting:
            d = new ConnectingBox(this);
            break;
        case PanelWindow::MenuList:
            d = new MenuListWindow(*this, menuListMemory_, this);
            break;
        case PanelWindow::Playback:
            d = new PlaybackWindow(*this, this);
            break;
        case PanelWindow::Cw:
            d = new CwWindow(*this, this);
            break;
        case PanelWindow::Repeater:
            d = new RepeaterWindow(*this, this);
            break;
        case PanelWindow::Rotator:
            d = new RotatorWindow(*this, this);
            break;
        case PanelWindow::Equaliser:
            d = new EqualiserWindow(*this, set, this);
            break;
        default:
            return false;
    }
    // The windows pass their keys to the shortcut keys first; the connecting box does not.
    if (window != PanelWindow::Connecting && dynamic_cast<HostedWindow*>(d) == nullptr) {
        routeKeysThroughHost(d, *this);
    }
    dialogs_[static_cast<size_t>(window)] = d;
    d->show();
    return true;
}

void FrontPanelWindow::closeWindow(PanelWindow window) {
    QPointer<QDialog>& d = dialogs_[static_cast<size_t>(window)];
    if (!d) return;
    // The window may be inside its own handler (its OK sent the notice): delete it later.
    if (auto* box = dynamic_cast<ConnectingBox*>(d.data())) {
        box->finish();
    } else {
        d->hide();
    }
    d->deleteLater();
    d.clear();
}

void FrontPanelWindow::runWaitBox() {
    MenuReadingBox box(this);
    waitBox_ = &box;
    box.exec();
    waitBox_ = nullptr;
}

void FrontPanelWindow::showVersion() {
    VersionDialog version(this);
    routeKeysThroughHost(&version, *this);
    version.exec();
}

void FrontPanelWindow::showText(const char* text) {
    if (!options_.screenshotPath.empty()) {
        std::fprintf(stderr, "zep: %s\n", text);
        return;
    }
    QMessageBox::information(this, kCaption, QString::fromUtf8(text));
}

void FrontPanelWindow::showMessage(int stringId) {
    if (messagePresenter_) {
        messagePresenter_(stringId);
        return;
    }
    const char* text = loadString(stringId);
    if (text != nullptr) showText(text);
}

void FrontPanelWindow::keypadDigit(int digit) {
    if (auto* d = dynamic_cast<VfoSetDialog*>(dialog(PanelWindow::KeypadEntry))) {
        d->appendDigit(digit);
    }
}

void FrontPanelWindow::keypadConfirm() {
    if (auto* d = dynamic_cast<VfoSetDialog*>(dialog(PanelWindow::KeypadEntry))) d->confirm();
}

void FrontPanelWindow::forwardToWindow(PanelWindow window, uint32_t id, uintptr_t wParam,
                                       intptr_t lParam) {
    if (auto* w = dynamic_cast<HostedWindow*>(dialog(window))) w->hostMessage(id, wParam, lParam);
}

// --- WindowHost ---------------------------------------------------------------------------

bool FrontPanelWindow::windowKey(const QKeyEvent& e) {
    const auto k = shortcutKeyPress(e);
    return k && shortcuts_.filter(*k, false);
}

void FrontPanelWindow::windowClosed(uint32_t notification, uintptr_t wParam) {
    send(notification, wParam, 0);
}

void FrontPanelWindow::postCommand(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    threads().post(ThreadId::CommandGenerator, message, wParam, lParam);
}

bool FrontPanelWindow::queueCommand(const char* text, int32_t length) {
    return queueCommandFromWindow(text, length);
}

}  // namespace zep
