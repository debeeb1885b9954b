#include "BatchListModel.h"

#include <algorithm>
#include <string>

#include "BatchNames.h"
#include "BatchPaths.h"

namespace tovrin::batch {

TBatchListModel::TBatchListModel(QObject* parent) : QAbstractTableModel(parent) {}

int TBatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

int TBatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const QIcon& TBatchListModel::Icon(ItemState state) const {
    QIcon& icon = icons_[int(state)];
    if (icon.isNull()) icon = StateIcon(state);
    return icon;
}

QVariant TBatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(items_.size())) return {};
    const BatchItem& item = items_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileNameColumn:
            return item.fileName;
        case DirectoryColumn:
            return item.directory;
        case OutputNameColumn:
            return item.outputName;
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == FileNameColumn) return Icon(item.state);
        break;
    case Qt::ToolTipRole:
        if (item.state == ItemState::Failed) return item.message;
        break;
    }
    return {};
}

QVariant TBatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case FileNameColumn:
        return QStringLiteral("File Name");
    case DirectoryColumn:
        return QStringLiteral("Directory");
    case OutputNameColumn:
        return QStringLiteral("Output Name");
    }
    return {};
}

const BatchItem* TBatchListModel::Find(quint64 id) const {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [id](const BatchItem& item) { return item.id == id; });
    return it == items_.end() ? nullptr : &*it;
}

int TBatchListModel::Add(const QString& path) {
    const ListName name = SplitPath(TrimBlanksAndControls(path));
    if (name.fileName.isEmpty()) return -1;
    const bool listed = std::any_of(items_.begin(), items_.end(), [&](const BatchItem& item) {
        return item.fileName == name.fileName && item.directory == name.directory;
    });
    if (listed) return -1;
    // After every item that sorts before or equal to it, so of two files of
    // the same name the one added later comes later and gets the "_1".
    const auto at = std::upper_bound(items_.begin(), items_.end(), name.fileName,
                                     [](const QString& fileName, const BatchItem& item) {
                                         return CompareListNames(fileName, item.fileName) < 0;
                                     });
    const int row = int(at - items_.begin());
    beginInsertRows(QModelIndex(), row, row);
    BatchItem item;
    item.id = nextId_++;
    item.fileName = name.fileName;
    item.directory = name.directory;
    items_.insert(at, std::move(item));
    endInsertRows();
    return row;
}

void TBatchListModel::SetOutputNames(const QString& extension) {
    if (items_.empty()) return;
    std::vector<std::string> fileNames;
    fileNames.reserve(items_.size());
    for (const BatchItem& item : items_) fileNames.push_back(item.fileName.toStdString());
    const std::vector<std::string> names =
        batchengine::BatchOutputNames(fileNames, extension.toStdString());
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i].outputName = QString::fromStdString(names[i]);
    emit dataChanged(index(0, OutputNameColumn), index(int(items_.size()) - 1, OutputNameColumn),
                     {Qt::DisplayRole});
}

void TBatchListModel::RemoveRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || row >= int(items_.size())) continue;
        beginRemoveRows(QModelIndex(), row, row);
        items_.erase(items_.begin() + row);
        endRemoveRows();
    }
}

void TBatchListModel::Clear() {
    if (items_.empty()) return;
    beginResetModel();
    items_.clear();
    endResetModel();
}

void TBatchListModel::RemoveConverted() {
    QList<int> rows;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].state == ItemState::Converted) rows.append(int(i));
    RemoveRows(rows);
}

void TBatchListModel::SetState(quint64 id, ItemState state, const QString& message) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [id](const BatchItem& item) { return item.id == id; });
    if (it == items_.end()) return;
    it->state = state;
    it->message = state == ItemState::Failed ? message : QString();
    const int row = int(it - items_.begin());
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1),
                     {Qt::DecorationRole, Qt::ToolTipRole});
}

bool TBatchListModel::AnyConverted() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const BatchItem& item) { return item.state == ItemState::Converted; });
}

}  // namespace tovrin::batch
