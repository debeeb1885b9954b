#pragma once
// The batch window's list: the files to convert with their output names and
// what came of them, kept in the order of the "File Name" column. The window's
// list view shows it; the rules (trimming, de-duplication, output names) live
// here, where the tests reach them without a screen.

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <vector>

#include "BatchStateIcons.h"

namespace tovrin::batch {

struct BatchItem {
    quint64 id = 0;  // stays with the item while rows come and go around it
    QString fileName;
    QString directory;  // with its trailing "/"
    QString outputName;
    ItemState state = ItemState::None;
    QString message;  // why it failed

    QString Path() const { return directory + fileName; }
};

class TBatchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileNameColumn, DirectoryColumn, OutputNameColumn, ColumnCount };

    explicit TBatchListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<BatchItem>& Items() const { return items_; }
    const BatchItem* Find(quint64 id) const;

    // Lists `path` without its surrounding blanks and control characters, in
    // its place by file name (after the items of the same name), unless an item
    // has exactly that file name and directory already. The new row, or -1 when
    // nothing was added. The output name is left empty for SetOutputNames.
    int Add(const QString& path);
    // Every item's output name: its file name up to the first ".", "_k" when k
    // items above it share that part (exactly, case-sensitively), then `extension`.
    void SetOutputNames(const QString& extension);
    // Deletes the rows, from the last to the first.
    void RemoveRows(QList<int> rows);
    void Clear();
    // Deletes the converted items, from the last to the first; the others keep
    // their output names.
    void RemoveConverted();
    // What came of item `id`'s conversion; nothing happens when it has been
    // removed meanwhile.
    void SetState(quint64 id, ItemState state, const QString& message = QString());
    bool AnyConverted() const;

private:
    const QIcon& Icon(ItemState state) const;

    std::vector<BatchItem> items_;
    quint64 nextId_ = 1;
    // Drawn on first use, when a view paints the list.
    mutable QIcon icons_[3];
};

}  // namespace tovrin::batch
