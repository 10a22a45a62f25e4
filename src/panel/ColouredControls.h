#pragma once

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

class QPaintEvent;

// Dialog controls with chosen colours: a button and a label with their own text and background
// colours, and a combo box and a list box that draw one marked entry in red.
namespace zep {

// A push button with its own text colour (default black) and face colour (default the
// palette's button colour). Changes show at the next repaint.
class ColouredButton : public QPushButton {
  public:
    explicit ColouredButton(QWidget* parent = nullptr);
    explicit ColouredButton(const QString& text, QWidget* parent = nullptr);

    void setTextColour(const QColor& colour);
    void setBackgroundColour(const QColor& colour);
    QColor textColour() const { return text_; }
    QColor backgroundColour() const { return background_; }

  private:
    void applyColours();

    QColor text_;
    QColor background_;
};

// A label with its own text colour (default black) and background colour (default the
// palette's button colour), filled behind the text.
class ColouredLabel : public QLabel {
  public:
    explicit ColouredLabel(QWidget* parent = nullptr);
    explicit ColouredLabel(const QString& text, QWidget* parent = nullptr);

    void setTextColour(const QColor& colour);
    void setBackgroundColour(const QColor& colour);
    QColor textColour() const { return text_; }
    QColor backgroundColour() const { return background_; }

  private:
    void applyColours();

    QColor text_;
    QColor background_;
};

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

    explicit MarkedListBox(QWidget* parent = nullptr);

    void setMarkedIndex(int index);
    int markedIndex() const { return delegate_->markedIndex(); }

  private:
    MarkedItemDelegate* delegate_;
};

}  // namespace zep
