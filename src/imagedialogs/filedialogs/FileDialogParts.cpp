#include "FileDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSplitter>
#include <algorithm>

namespace tovrin {

QLineEdit* FileNameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QComboBox* FileTypeCombo(QFileDialog* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

void AddControlRow(QFileDialog* dialog, QWidget* left, QWidget* right) {
    // The widget dialog lays its controls out on a grid: name and type boxes in
    // column 1, the buttons in column 2.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(left, row, 1);
        if (right) grid->addWidget(right, row, 2);
        return;
    }
    auto* box = qobject_cast<QBoxLayout*>(dialog->layout());
    if (!box) return;
    auto* rowLayout = new QHBoxLayout;
    rowLayout->addWidget(left, 1);
    if (right) rowLayout->addWidget(right);
    box->addLayout(rowLayout);
}

void AddSidePane(QFileDialog* dialog, QWidget* pane, int width) {
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->addWidget(pane);
        splitter->setCollapsible(splitter->indexOf(pane), false);
        QList<int> sizes = splitter->sizes();
        if (!sizes.isEmpty()) sizes.back() = width;
        splitter->setSizes(sizes);
        splitter->setStretchFactor(splitter->indexOf(pane), 0);
    } else if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    }
    // Room for the file list's columns beside the pane, and for the pane's picture.
    constexpr int kMinimumHeight = 460;
    dialog->resize(dialog->width() + width, std::max(dialog->height(), kMinimumHeight));
}

QCheckBox* MakePreviewBox(QWidget* parent) {
    auto* box = new QCheckBox(QStringLiteral("Preview"), parent);
    box->setObjectName(QStringLiteral("PreviewBox"));
    box->setChecked(true);
    return box;
}

}  // namespace tovrin
