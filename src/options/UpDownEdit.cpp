#include "UpDownEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "OptionsModel.h"

namespace tovrin::options {

UpDownEdit::UpDownEdit(const QString& editName, QWidget* parent) : QAbstractSpinBox(parent) {
    auto* line = new QLineEdit(this);
    setLineEdit(line);
    line->setObjectName(editName);
    // The arrows' enabled state follows the text, so repaint them as it changes.
    connect(line, &QLineEdit::textChanged, this, [this] { update(); });
}

QValidator::State UpDownEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void UpDownEdit::fixup(QString&) const {}

void UpDownEdit::stepBy(int steps) {
    if (const auto text = StepText(lineEdit()->text().toStdString(), steps))
        lineEdit()->setText(QString::fromStdString(*text));
}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const {
    if (!isEnabled() || isReadOnly()) return StepNone;
    const StepState state = options::StepEnabled(lineEdit()->text().toStdString());
    StepEnabled flags = StepNone;
    if (state.up) flags |= StepUpEnabled;
    if (state.down) flags |= StepDownEnabled;
    return flags;
}

QSize UpDownEdit::sizeHint() const {
    // Room for "-00000" beside the arrows.
    ensurePolished();
    const QFontMetrics fm(font());
    QSize text = lineEdit()->sizeHint();
    text.setWidth(fm.horizontalAdvance(QStringLiteral("-00000")) + 8);
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, text, this);
}

QSize UpDownEdit::minimumSizeHint() const {
    return sizeHint();
}

}  // namespace tovrin::options
