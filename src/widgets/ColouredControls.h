#pragma once

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>

class QPaintEvent;

// Dialog controls with chosen colours: a button and a label with their own text and background
// colours, and a combo box and a list box that draw one marked entry in red.
namespace zep {

// A control with its own text colour (default black) and background colour (default the
// palette's button colour), shown at the next repaint. A label fills its background behind the
// text; a button uses the colour for its face.
template <class Base, QPalette::ColorRole TextRole, QPalette::ColorRole BackgroundRole>
class ColouredWidget : public Base {
  public:
    explicit ColouredWidget(QWidget* parent = nullptr) : ColouredWidget(QString(), parent) {}
    explicit ColouredWidget(const QString& text, QWidget* parent = nullptr)
        : Base(text, parent),
          text_(Qt::black),
          background_(this->palette().color(QPalette::Button)) {
        if constexpr (BackgroundRole == QPalette::Window) this->setAutoFillBackground(true);
        applyColours();
    }

    void setTextColour(const QColor& colour) {
        text_ = colour;
        applyColours();
    }
    void setBackgroundColour(const QColor& colour) {
        background_ = colour;
        applyColours();
    }
    QColor textColour() const { return text_; }
    QColor backgroundColour() const { return background_; }

  private:
    void applyColours() {
        QPalette p = this->palette();
        p.setColor(TextRole, text_);
        p.setColor(BackgroundRole, background_);
        this->setPalette(p);
        this->update();
    }

    QColor text_;
    QColor background_;
};

using ColouredButton = ColouredWidget<QPushButton, QPalette::ButtonText, QPalette::Button>;
using ColouredLabel = ColouredWidget<QLabel, QPalette::WindowText, QPalette::Window>;

// Draws the items of a list: a fixed item height, the highlight colour behind a selected item
// and the base colour behind the others, the text of the marked row in red and of the others in
// black, 1 pixel inside the item, word-wrapped, optionally after one space.
class MarkedItemDelegate final : public QStyledItemDelegate {
  public:
    static constexpr QRgb kMarkedTextColour = qRgb(255, 0, 0);

    MarkedItemDelegate(int itemHeight, bool leadingSpace, QObject* parent = nullptr);

    void setMarkedIndex(int index) { marked_ = index; }
    int markedIndex() const { return marked_; }
    int itemHeight() const { return itemHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int itemHeight_;
    bool leadingSpace_;
    int marked_ = 0;
};

// A combo box whose marked entry is drawn in red, in the drop-down list and in the box itself.
class MarkedComboBox : public QComboBox {
  public:
    static constexpr int kItemHeight = 15;

    explicit MarkedComboBox(QWidget* parent = nullptr);

    void setMarkedIndex(int index);
    int markedIndex() const { return delegate_->markedIndex(); }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    MarkedItemDelegate* delegate_;
};

// A list box whose marked row is drawn in red.
class MarkedListBox : public QListWidget {
  public:
    static constexpr int kItemHeight = 12;

    explicit MarkedListBox(QWidget* parent = nullptr) : MarkedListBox(kItemHeight, false, parent) {}

    void setMarkedIndex(int index);
    int markedIndex() const { return delegate_->markedIndex(); }

  protected:
    MarkedListBox(int itemHeight, bool leadingSpace, QWidget* parent);

  private:
    MarkedItemDelegate* delegate_;
};

// The marked combo box with its list always shown: the list has the combo box's items (15
// pixels high, one space before the text) and its marked entry in red.
class MarkedComboList final : public MarkedListBox {
  public:
    explicit MarkedComboList(QWidget* parent = nullptr)
        : MarkedListBox(MarkedComboBox::kItemHeight, true, parent) {}
};

}  // namespace zep
