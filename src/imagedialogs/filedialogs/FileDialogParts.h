#pragma once
// Where the image file dialogs put their additions in Qt's own file dialog
// (the widget dialog, not the platform's, which cannot take extra controls).

#include <QFileDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace tovrin {

// The file name box and the file type box of a widget file dialog.
QLineEdit* FileNameEdit(QFileDialog* dialog);
QComboBox* FileTypeCombo(QFileDialog* dialog);

// Adds a row under the file type row: `left` under the name and type boxes,
// `right` (may be null) under the dialog's buttons.
void AddControlRow(QFileDialog* dialog, QWidget* left, QWidget* right);

// Puts `pane` to the right of the file list, `width` pixels wide, and widens
// the dialog by as much.
void AddSidePane(QFileDialog* dialog, QWidget* pane, int width);

// A "Preview" check box, checked.
QCheckBox* MakePreviewBox(QWidget* parent);

}  // namespace tovrin
