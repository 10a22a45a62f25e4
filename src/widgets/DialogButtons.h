#pragma once

class QDialog;
class QHBoxLayout;

namespace zep {

// OK and CANCEL in a row at the bottom right of `dialog`, for its layout to take: OK accepts and
// is the default button (Enter confirms), CANCEL rejects.
QHBoxLayout* okCancelRow(QDialog* dialog);

}  // namespace zep
