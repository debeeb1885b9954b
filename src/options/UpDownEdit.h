#pragma once
// A whole-number edit with up-down arrows, drawn like a spin box but holding
// free text: the field accepts anything while the user types, so a bad number is
// reported when the dialog uses it rather than being silently refused here.

#include <QAbstractSpinBox>

class QLineEdit;

namespace tovrin::options {

class UpDownEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    // The edit part gets `editName` as its object name, so it can be found like
    // a control of its own.
    explicit UpDownEdit(const QString& editName, QWidget* parent = nullptr);

    QLineEdit* edit() const { return lineEdit(); }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // One arrow step moves the number by one (a page step by ten) and writes it
    // as plain decimal text, which counts as an edit of the field.
    void stepBy(int steps) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
};

}  // namespace tovrin::options
