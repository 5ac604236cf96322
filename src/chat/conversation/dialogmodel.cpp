/*
 * Holds the chat's messages as a flat list model. Each record has a sender, HTML content and
 * reasoning, published to QML under the role names sender, content and reasoningContent. The
 * manager appends rows, edits single roles while an answer streams, and removes or clears rows
 * through a model reset. Any row outside the list is logged and ignored, and no call fails in any
 * other way.
 */
#include "chat/conversation/dialogmodel.h"

#include "core/logging.h"

#include <QDebug>

DialogModel::DialogModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

int DialogModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the model a one-level list.
    return parent.isValid() ? 0 : records.size();
}

int DialogModel::rowCount() const
{
    return records.size();
}

QVariant DialogModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range rows give an invalid QVariant rather than failing.
    if (!contains(index.row())) {
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogModel::data() Invalid index: " << index.row();
        return {};
    }
    const DialogRecord& record = records.at(index.row());
    switch (role) {
    case SenderRole:
        return record.sender;
    case ContentRole:
        return record.content;
    case ReasoningContentRole:
        return record.reasoningContent;
    default:
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogModel::data() Invalid role name: " << role;
        return {};
    }
}

// Stores and signals even an unchanged value: the manager relies on every update reaching
// the view.
bool DialogModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!contains(index.row())) {
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogModel::setData() Invalid index: " << index.row();
        return false;
    }
    DialogRecord& record = records[index.row()];
    switch (role) {
    case SenderRole:
        record.sender = value.toInt();
        break;
    case ContentRole:
        record.content = value.toString();
        break;
    case ReasoningContentRole:
        record.reasoningContent = value.toString();
        break;
    default:
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogModel::setData() Invalid role name: " << role;
        return false;
    }
    // Only the changed role is named, so views refresh just that field of the row.
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> DialogModel::roleNames() const
{
    return {{SenderRole, QByteArrayLiteral("sender")},
            {ContentRole, QByteArrayLiteral("content")},
            {ReasoningContentRole, QByteArrayLiteral("reasoningContent")}};
}

void DialogModel::append(int sender, const QString& content, const QString& reasoningContent)
{
    // The new row's number is the old count; with 3 records, row 3 is inserted.
    beginInsertRows(QModelIndex(), records.size(), records.size());
    records.append({sender, content, reasoningContent});
    endInsertRows();
}

// Removal is announced as a reset: the views rebuild their delegates.
void DialogModel::deleteAtIndex(int index)
{
    if (!contains(index)) {
        qCDebug(lcChat).noquote().nospace()
            << "[ERROR]DialogModel::deleteAtIndex() Invalid index: " << index;
        return;
    }
    // A reset rather than removeRows makes views drop all delegates and rebuild them, so the data
    // behind them must be set before this returns.
    beginResetModel();
    records.remove(index);
    endResetModel();
}

QString DialogModel::contentAt(int index) const
{
    // An out-of-range row gives an empty string, which never matches a real content value.
    return contains(index) ? records.at(index).content : QString();
}

const QVector<DialogRecord>& DialogModel::items() const
{
    return records;
}

void DialogModel::clearAll()
{
    // A reset tells views that every row has gone at once.
    beginResetModel();
    records.clear();
    endResetModel();
}

bool DialogModel::contains(int row) const
{
    return row >= 0 && row < records.size();
}
