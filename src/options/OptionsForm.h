#pragma once
// TOptionsForm: the modal Options dialog that edits the rendering settings.
//
// The controls carry their names as object names (RadioGroup1, BoxSize,
// EditWidth/UpDown1, EditHeight/UpDown2, CheckBox1, ComboBoxFont, Show, EditDpx,
// EditDpy, BoxExtents, OptionsOk, OptionsCancel). The window only lays them out
// and mirrors options::OptionsModel, which holds what they show and the rules.

#include <QDialog>
#include <functional>

#include "OptionsModel.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tovrin {

namespace options {
class UpDownEdit;
}

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // `settings` and `view` (its AspectRatio, ViewWidth and ViewHeight) must
    // outlive the dialog. `decimalSeparator` answers the separator in force, the
    // one the last DXF file was read with.
    TOptionsForm(ProgramSettings& settings, render::ViewTransform& view,
                 std::function<char()> decimalSeparator, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // Loads the controls from the settings and runs the dialog modally. Returns
    // QDialog::Accepted when it closed with OK (after storing), else Rejected.
    // Showing the dialog any other way loads the controls as well.
    int ShowModal();

    // What the controls show, as the rules see it.
    const options::OptionsState& state() const { return model_.state(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // Loading at each showing: every control from the settings, the font list
    // only at the first showing.
    void FormPaint();
    void OptionsOkClick();
    void BoxSizeChange(int index);
    void EditWidthChange(const QString& text);
    void EditHeightChange(const QString& text);
    // Puts the model's state into the controls; their change signals are not
    // forwarded meanwhile.
    void Sync();
    void CentreOnScreen();

    ProgramSettings& settings_;
    render::ViewTransform& view_;
    options::OptionsModel model_;
    bool syncing_ = false;

    QButtonGroup* colorButtons_ = nullptr;  // the radio items of RadioGroup1
    QComboBox* BoxSize = nullptr;
    options::UpDownEdit* UpDown1 = nullptr;
    options::UpDownEdit* UpDown2 = nullptr;
    QLineEdit* EditWidth = nullptr;
    QLineEdit* EditHeight = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBoxFont = nullptr;
    QCheckBox* Show = nullptr;
    QLineEdit* EditDpx = nullptr;
    QLineEdit* EditDpy = nullptr;
    QComboBox* BoxExtents = nullptr;
    QPushButton* OptionsOk = nullptr;
    QPushButton* OptionsCancel = nullptr;
};

}  // namespace tovrin
