/*
 * Paints the marked-entry widgets: one delegate draws every row, while the combo box and list box
 * only hold the delegate, pass the marked index to it and repaint. The combo box also paints its
 * closed face itself, so the current entry looks as it does in the list.
 */
#include "widgets/ColouredControls.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zep {

// ---------------------------------------------------------------------------------------------
// MarkedItemDelegate

MarkedItemDelegate::MarkedItemDelegate(int itemHeight, bool leadingSpace, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), leadingSpace_(leadingSpace) {}

void MarkedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect,
                      option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies the base option fields (rect, state, palette) into the focus option before
        // drawing.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // Without an owning widget no focus frame is drawn; only the fill and the text appear.
        const QStyle* style = option.widget ? option.widget->style() : nullptr;
        if (style) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }

    QString text = index.data(Qt::DisplayRole).toString();
    if (leadingSpace_) text.prepend(QLatin1Char(' '));
    // Only the row equal to the marked index is red: the default mark 0 makes the first row red
    // until it is set, and -1 marks no row.
    painter->setPen(index.row() == marked_ ? QColor(kMarkedTextColour) : QColor(Qt::black));
    painter->setFont(option.font);
    painter->setClipRect(option.rect);
    // Measured first, then drawn into the measured rectangle, both with word wrap.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect inner = option.rect.adjusted(1, 1, -1, -1);
    // boundingRect gives the area the wrapped text needs inside `inner`; the clip keeps a taller
    // result inside the item.
    painter->drawText(painter->boundingRect(inner, flags, text), flags, text);
    painter->restore();
}

QSize MarkedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The base hint plus 2 for the 1-pixel inset on each side, plus one space when a space is
    // prepended; the height is always the fixed item height.
    int width = QStyledItemDelegate::sizeHint(option, index).width() + 2;
    if (leadingSpace_) width += option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    return {width, itemHeight_};
}

// ---------------------------------------------------------------------------------------------
// MarkedComboBox

MarkedComboBox::MarkedComboBox(QWidget* parent)
    : QComboBox(parent), delegate_(new MarkedItemDelegate(kItemHeight, true, this)) {
    setItemDelegate(delegate_);
}

void MarkedComboBox::setMarkedIndex(int index) {
    delegate_->setMarkedIndex(index);
    update();
    // The popup list is repainted too, so an open drop-down shows the new mark at once.
    if (view()) view()->viewport()->update();
}

void MarkedComboBox::paintEvent(QPaintEvent*) {
    // The box itself shows the current entry like the list does: one space first, red when it
    // is the marked one.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Index -1 means no current entry: no space is added and the text stays black.
    if (currentIndex() >= 0) option.currentText.prepend(QLatin1Char(' '));
    const QColor text = currentIndex() >= 0 && currentIndex() == markedIndex()
                            ? QColor(MarkedItemDelegate::kMarkedTextColour)
                            : QColor(Qt::black);
    // The frame is drawn with the original palette; the text colour applies only to the label
    // drawn after it.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        option.palette.setColor(role, text);
    }
    painter.setPen(text);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---------------------------------------------------------------------------------------------
// MarkedListBox

MarkedListBox::MarkedListBox(int itemHeight, bool leadingSpace, QWidget* parent)
    : QListWidget(parent), delegate_(new MarkedItemDelegate(itemHeight, leadingSpace, this)) {
    setUniformItemSizes(true);
    setItemDelegate(delegate_);
}

void MarkedListBox::setMarkedIndex(int index) {
    delegate_->setMarkedIndex(index);
    viewport()->update();
}

}  // namespace zep
