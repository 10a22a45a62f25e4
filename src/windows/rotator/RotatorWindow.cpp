/*
 * Builds the Rotator window: two large value labels for direction and speed, a CompassRose that
 * paints the same direction as a needle, and four press buttons. The values are read from the
 * shared radio state at construction and again on each rotator update the host passes on. CCW and
 * CW post a command on press and again on release. SLOW and FAST post once on press, then on every
 * repeat tick while the port can send. Closing is reported to the host only once.
 */
#include "windows/rotator/RotatorWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Messages.h"
#include "protocol/CommandBuilders.h"
#include "serial/SerialPort.h"
#include "state/RadioState.h"

namespace zep {

namespace {

// The RO answers' display update, passed on while the window is open.
constexpr uint32_t kRotatorUpdate = 0x8335;

// Action codes of the four buttons.
constexpr int kCcwAction = 0;
constexpr int kCwAction = 1;
constexpr int kSlowAction = 2;
constexpr int kFastAction = 3;

// The value labels' font: "Arial", 50 pixels of cell height.
constexpr int kValuePixelSize = 40;

// Creates a label parented to the window, so Qt deletes it with the window; the minimum size keeps
// a three-digit value or "---" readable before any layout stretch.
ColouredLabel* valueLabel(QWidget* parent) {
    auto* label = new ColouredLabel(parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kValuePixelSize);
    label->setFont(font);
    label->setBackgroundColour(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setMinimumSize(120, 56);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CompassRose

CompassRose::CompassRose(QWidget* parent) : QWidget(parent), heading_(rotatorHeading(-1)) {
    // heading_ starts as rotatorHeading(-1), an invalid direction, so the rose shows no needle
    // until setDirection gives it one.
    setMinimumSize(130, 130);
}

void CompassRose::setDirection(int32_t direction) {
    heading_ = rotatorHeading(direction);
    update();
}

void CompassRose::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The 14-pixel margin leaves room outside the ring for the N, E, S and W letters, which are
    // centred at radius + 8.
    const double radius = std::min(width(), height()) / 2.0 - 14.0;
    // Maps a compass angle and a distance from the centre to widget coordinates through
    // compassOffset, so ticks, letters and needle share one convention.
    auto at = [&](double degrees, double r) {
        const CompassOffset o = compassOffset(degrees, r);
        return centre + QPointF(o.x, o.y);
    };

    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    // Ticks every 30 degrees, longer at the four points, and their letters outside the ring.
    for (int d = 0; d < 360; d += 30) {
        // Twelve ticks: the ones at 0, 90, 180 and 270 degrees are 10 pixels long, the others 5.
        const double inner = radius - (d % 90 == 0 ? 10.0 : 5.0);
        p.drawLine(at(d, inner), at(d, radius));
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    const char* const points[4] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        // i * 90 gives 0, 90, 180 and 270 degrees, which match N, E, S and W in clockwise order.
        const QPointF c = at(90.0 * i, radius + 8.0);
        p.drawText(QRectF(c.x() - 8, c.y() - 8, 16, 16), Qt::AlignCenter,
                   QString::fromLatin1(points[i]));
    }

    if (heading_.valid) {
        const QColor colour = QColor::fromRgb(heading_.colour);
        if (heading_.overlap) {
            // The overlap mark: the arc from north to the needle, inside the ring.
            const double r = radius - 4.0;
            const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            // A flat cap keeps the arc from spilling past north or the needle. The arc starts at
            // Qt's 90 degrees (north), and a negative span runs clockwise. For 400, needleDegrees
            // is 40 and the span is -640, which is 40 degrees clockwise from north.
            p.setPen(QPen(colour, 5.0, Qt::SolidLine, Qt::FlatCap));
            p.setBrush(Qt::NoBrush);
            // Qt's angles run counter-clockwise from three o'clock, in sixteenths of a degree.
            p.drawArc(box, 90 * 16, -heading_.needleDegrees * 16);
        }
        p.setPen(QPen(colour, 3.0, Qt::SolidLine, Qt::RoundCap));
        // The needle stops 8 pixels inside the ring, and a filled dot of the same colour covers
        // its base at the centre.
        p.drawLine(centre, at(heading_.needleDegrees, radius - 8.0));
        p.setBrush(colour);
        p.drawEllipse(centre, 4.0, 4.0);
    }
}

// ---------------------------------------------------------------------------------------------
// RotatorWindow

RotatorWindow::RotatorWindow(WindowHost& host, QWidget* parent, std::function<bool()> portCanSend)
    : HostedWindow(host, parent),
      portCanSend_(std::move(portCanSend)),
      direction_(valueLabel(this)),
      speed_(valueLabel(this)),
      compass_(new CompassRose(this)),
      ccw_(new PressButton(QStringLiteral("CCW"), this)),
      cw_(new PressButton(QStringLiteral("CW"), this)),
      slow_(new PressButton(QStringLiteral("SLOW"), this)),
      fast_(new PressButton(QStringLiteral("FAST"), this)) {
    setWindowTitle(QStringLiteral("Rotator"));
    // With no check given, each call builds a SerialPort and asks whether it is open.
    if (!portCanSend_) portCanSend_ = [] { return SerialPort().isOpen(); };

    // Each button is bound to its action code, and its callback receives that code together with
    // whether the button went down or up.
    const std::pair<PressButton*, int> buttons[] = {
        {ccw_, kCcwAction}, {cw_, kCwAction}, {slow_, kSlowAction}, {fast_, kFastAction}};
    for (const auto& [button, code] : buttons) {
        // Without this, a button could become the dialog's default and be pressed by Enter.
        button->setAutoDefault(false);
        button->setMinimumWidth(60);
        button->setAction(code, [this](int c, bool pressed) { buttonAction(c, pressed); });
    }
    // Only SLOW and FAST repeat; every kRotatorSpeedRepeatMs while held they call speedRepeat with
    // their action code.
    slow_->setRepeat(kRotatorSpeedRepeatMs, [this](int c) { speedRepeat(c); });
    fast_->setRepeat(kRotatorSpeedRepeatMs, [this](int c) { speedRepeat(c); });

    // The grid has captions in row 0, the values in row 1 and the button pairs in row 2. The rose
    // sits to its left, and the grid takes the extra width.
    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("DIRECTION"), this), 0, 0, Qt::AlignHCenter);
    values->addWidget(new QLabel(QStringLiteral("SPEED"), this), 0, 1, Qt::AlignHCenter);
    values->addWidget(direction_, 1, 0);
    values->addWidget(speed_, 1, 1);
    auto* turn = new QHBoxLayout;
    turn->addWidget(ccw_);
    turn->addWidget(cw_);
    auto* speed = new QHBoxLayout;
    speed->addWidget(slow_);
    speed->addWidget(fast_);
    values->addLayout(turn, 2, 0);
    values->addLayout(speed, 2, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(compass_);
    layout->addLayout(values, 1);

    // Filled in at once, so the window shows the last known state before any update message
    // arrives.
    showValues();
}

void RotatorWindow::showValues() {
    const RadioState& rs = radioState();
    // ro_p2 carries the direction and ro_p3 the speed. The speed is always orange, while the
    // direction's colour follows the overlap.
    const RotatorHeading heading = rotatorHeading(rs.ro_p2.get());
    direction_->setTextColour(QColor::fromRgb(heading.colour));
    direction_->setText(QString::fromStdString(heading.text));
    speed_->setTextColour(QColor::fromRgb(kRotatorNormalColour));
    speed_->setText(QString::fromStdString(rotatorSpeedText(rs.ro_p3.get())));
    // The rose derives its own heading from the same raw value, so label and needle agree.
    compass_->setDirection(rs.ro_p2.get());
}

void RotatorWindow::hostMessage(uint32_t id, uintptr_t, intptr_t) {
    // Every other host message is ignored.
    if (id == kRotatorUpdate) showValues();
}

void RotatorWindow::buttonAction(int code, bool pressed) {
    using namespace rotator_command;
    switch (code) {
        case kCcwAction:
        case kCwAction:
            // The press posts lParam 1 and the release posts 0, so the rotator turns only while
            // the button is held. The action code picks command index 124 or 125 in
            // CommandMessageTable.
            host().postCommand(CommandMessageTable[code == kCcwAction ? kCcw : kCw], kWParam,
                               pressed ? 1 : 0);
            break;
        case kSlowAction:
        case kFastAction:
            // The button repeats while held (speedRepeat); its release only ends that.
            if (pressed) postSpeed(code);
            break;
        default:
            break;
    }
}

void RotatorWindow::postSpeed(int code) {
    using namespace rotator_command;
    // A speed request always carries lParam 1; there is no release counterpart.
    host().postCommand(CommandMessageTable[code == kSlowAction ? kSlow : kFast], kWParam, 1);
}

void RotatorWindow::speedRepeat(int code) {
    // A port that cannot send ends the repeat for this hold.
    if (!portCanSend_()) {
        (code == kSlowAction ? slow_ : fast_)->stopRepeat();
        return;
    }
    postSpeed(code);
}

void RotatorWindow::reject() {
    // The guard makes a second reject, from Esc and then the close box for example, do nothing, so
    // the host hears of the close once.
    if (closed_) return;
    closed_ = true;
    QDialog::reject();
    // Last: the main window stops its rotator poll and destroys the window.
    host().windowClosed(UM_ROTATOR_CLOSED);
}

}  // namespace zep
