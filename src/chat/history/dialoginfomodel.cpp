/*
 * Holds a flat list of DialogInfoRecord values and exposes each one to views as three named roles.
 * append and remove wrap each list change in the model's insert and remove notifications so
 * attached views stay in step. A row outside the list is logged and ignored on both read and
 * write.
 */
#include "chat/history/dialoginfomodel.h"

#include "core/logging.h"

#include <QDebug>

DialogInfoModel::DialogInfoModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

int DialogInfoModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent would mean a child of a row; a flat list has none, so the answer is 0.
    return parent.isValid() ? 0 : records.size();
}

int DialogInfoModel::rowCount() const
{
    // This overload lets QML ask for the count without building a model index.
    return records.size();
}

QVariant DialogInfoModel::data(const QModelIndex& index, int role) const
{
    // contains also rejects the row -1 that an invalid index reports.
    if (!contains(index.row())) {
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogInfoModel::data() Invalid index: " << index.row();
        return {};
    }
    const DialogInfoRecord& record = records.at(index.row());
    switch (role) {
    case TitleRole:
        return record.title;
    case FileNameRole:
        return record.fileName;
    case ModifiedTimeRole:
        return record.modifiedTime;
    default:
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogInfoModel::data() Invalid role name: " << role;
        return {};
    }
}

// Stores and signals even an unchanged value, like DialogModel.
bool DialogInfoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!contains(index.row())) {
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogInfoModel::setData() Invalid index: " << index.row();
        return false;
    }
    // QVariant conversion gives an empty string or an invalid date-time for a value of the wrong
    // type, and that value is stored.
    DialogInfoRecord& record = records[index.row()];
    switch (role) {
    case TitleRole:
        record.title = value.toString();
        break;
    case FileNameRole:
        record.fileName = value.toString();
        break;
    case ModifiedTimeRole:
        record.modifiedTime = value.toDateTime();
        break;
    default:
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogInfoModel::setData() Invalid role name: " << role;
        return false;
    }
    // Only the changed role is listed, so a view refreshes just that binding.
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> DialogInfoModel::roleNames() const
{
    return {{TitleRole, QByteArrayLiteral("title")},
            {FileNameRole, QByteArrayLiteral("fileName")},
            {ModifiedTimeRole, QByteArrayLiteral("modifiedTime")}};
}

void DialogInfoModel::append(const QString& title, const QString& fileName,
                             const QDateTime& modifiedTime)
{
    // Inserting at records.size() appends: the first and last row of the notification are both the
    // new row.
    beginInsertRows(QModelIndex(), records.size(), records.size());
    records.append({title, fileName, modifiedTime});
    endInsertRows();
}

void DialogInfoModel::remove(int row)
{
    if (!contains(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    records.removeAt(row);
    endRemoveRows();
}

const QVector<DialogInfoRecord>& DialogInfoModel::items() const
{
    // This is a reference to the live list, so it follows later append and remove calls.
    return records;
}

bool DialogInfoModel::contains(int row) const
{
    return row >= 0 && row < records.size();
}
