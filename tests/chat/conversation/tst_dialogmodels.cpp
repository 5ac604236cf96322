/*
 * Tests the two list models behind the chat: the message model with sender, content and reasoning
 * roles, and the history model with title, file name and modified-time roles. Each test builds a
 * model, often under QAbstractItemModelTester so Qt's consistency checks run on every change, then
 * drives append, setData, deleteAtIndex and clearAll and watches the emitted signals with
 * QSignalSpy. Refused calls are checked through the exact debug messages the models print, which
 * QTest::ignoreMessage both expects and silences. Roles are numbered from zero, so roles 0 to 2
 * sit where Qt's display, decoration and edit roles would, and any higher role is refused.
 */
#include "chat/conversation/dialogmodel.h"
#include "chat/history/dialoginfomodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// QtTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestDialogModels : public QObject
{
    Q_OBJECT

private slots:
    void rolesAreNumberedFromZero();
    void dataReturnsTypedFields();
    void dataReportsBadIndexAndRole();
    void appendInsertsAtTheEnd();
    void setDataSignalsEveryStore_data();
    void setDataSignalsEveryStore();
    void setDataRejectsBadIndexAndRole();
    void deleteAtIndexResets();
    void deleteAtIndexOutsideChangesNothing_data();
    void deleteAtIndexOutsideChangesNothing();
    void clearAllResetsEvenWhenEmpty();
    void contentAtOutsideIsEmpty();
    void infoModelKeepsItsRows();
};

namespace {

// Opens index creation to the test, to hand the model rows it does not have, as a stale
// view would.
template<typename Model> class Opened : public Model
{
public:
    // createIndex is protected, so the subclass exposes it; unlike index(), which returns an
    // invalid index for a row outside the list, this builds one for any row, letting the tests
    // reach the models' own bounds checks.
    QModelIndex staleIndex(int row) const { return Model::createIndex(row, 0); }
};

// Sender alternates 0, 1, 0, … and the texts carry the row number, so row 2 holds "content 2" and
// "reason 2", which later tests compare against.
void fill(DialogModel& model, int rows)
{
    for (int i = 0; i < rows; ++i)
        model.append(i % 2, QStringLiteral("content %1").arg(i),
                     QStringLiteral("reason %1").arg(i));
}

} // namespace

void TestDialogModels::rolesAreNumberedFromZero()
{
    DialogModel dialog;
    // The whole hash is compared, so an extra, missing or renamed role fails the test.
    QCOMPARE(dialog.roleNames(),
             (QHash<int, QByteArray> {{0, "sender"}, {1, "content"}, {2, "reasoningContent"}}));
    DialogInfoModel info;
    QCOMPARE(info.roleNames(),
             (QHash<int, QByteArray> {{0, "title"}, {1, "fileName"}, {2, "modifiedTime"}}));
}

void TestDialogModels::dataReturnsTypedFields()
{
    DialogModel dialog;
    QAbstractItemModelTester dialogTester(&dialog);
    dialog.append(1, QStringLiteral("<p>answer</p>"), QStringLiteral("<p>why</p>"));
    const QModelIndex row = dialog.index(0);
    // The variant's type is checked before its value, so the sender must come back as an int.
    QCOMPARE(dialog.data(row, 0).userType(), int(QMetaType::Int));
    QCOMPARE(dialog.data(row, 0).toInt(), 1);
    QCOMPARE(dialog.data(row, 1).toString(), QStringLiteral("<p>answer</p>"));
    QCOMPARE(dialog.data(row, 2).toString(), QStringLiteral("<p>why</p>"));

    DialogInfoModel info;
    QAbstractItemModelTester infoTester(&info);
    // A fixed local time keeps the QDateTime comparison exact; the model stores title, file name
    // and time as given.
    const QDateTime created(QDate(2024, 5, 6), QTime(7, 8, 9));
    info.append(QStringLiteral("A title"), QStringLiteral("20240506070809"), created);
    const QModelIndex infoRow = info.index(0);
    QCOMPARE(info.data(infoRow, 0).toString(), QStringLiteral("A title"));
    QCOMPARE(info.data(infoRow, 1).toString(), QStringLiteral("20240506070809"));
    QCOMPARE(info.data(infoRow, 2).userType(), int(QMetaType::QDateTime));
    QCOMPARE(info.data(infoRow, 2).toDateTime(), created);
}

void TestDialogModels::dataReportsBadIndexAndRole()
{
    Opened<DialogModel> dialog;
    fill(dialog, 2);
    // ignoreMessage must precede the call that logs; the message names the row of the index, 5
    // here, while only 2 rows exist.
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogModel::data() Invalid index: 5");
    QVERIFY(!dialog.data(dialog.staleIndex(5), 0).isValid());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogModel::data() Invalid role name: 3");
    // Qt::ToolTipRole is 3, one past the last role, so data() returns an invalid variant and logs
    // the number.
    QVERIFY(!dialog.data(dialog.index(1), Qt::ToolTipRole).isValid());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogModel::data() Invalid role name: 256");
    // Qt::UserRole is 256; nothing lives there because the roles start at zero.
    QVERIFY(!dialog.data(dialog.index(1), Qt::UserRole).isValid());

    DialogInfoModel info;
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogInfoModel::data() Invalid index: -1");
    // A default QModelIndex has row -1, and that number appears in the message.
    QVERIFY(!info.data(QModelIndex(), 0).isValid());
    info.append(QStringLiteral("t"), QStringLiteral("f"), QDateTime::currentDateTime());
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogInfoModel::data() Invalid role name: 6");
    // Qt::FontRole is 6, outside the three roles.
    QVERIFY(!info.data(info.index(0), Qt::FontRole).isValid());
}

void TestDialogModels::appendInsertsAtTheEnd()
{
    DialogModel dialog;
    QAbstractItemModelTester tester(&dialog);
    // Each append emits its own rowsInserted; arguments 1 and 2 are first and last row, so the
    // third emission reports 2..2, the end of the list.
    QSignalSpy inserted(&dialog, &QAbstractItemModel::rowsInserted);
    fill(dialog, 3);
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(inserted.at(2).at(1).toInt(), 2);
    QCOMPARE(inserted.at(2).at(2).toInt(), 2);
    QCOMPARE(dialog.rowCount(), 3);
    QCOMPARE(dialog.rowCount(QModelIndex()), 3);
    // A list has no children, so rowCount under a valid parent is 0.
    QCOMPARE(dialog.rowCount(dialog.index(0)), 0);
    QCOMPARE(dialog.items().constLast().content, QStringLiteral("content 2"));
    QCOMPARE(dialog.items().constLast().reasoningContent, QStringLiteral("reason 2"));
    QCOMPARE(dialog.contentAt(1), QStringLiteral("content 1"));
}

void TestDialogModels::setDataSignalsEveryStore_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("sender") << 0 << QVariant(1);
    QTest::newRow("content") << 1 << QVariant(QStringLiteral("<b>new</b>"));
    QTest::newRow("reasoningContent") << 2 << QVariant(QStringLiteral("thinking"));
}

void TestDialogModels::setDataSignalsEveryStore()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    DialogModel dialog;
    QAbstractItemModelTester tester(&dialog);
    fill(dialog, 2);
    QSignalSpy changed(&dialog, &QAbstractItemModel::dataChanged);
    const QModelIndex row = dialog.index(1);
    QVERIFY(dialog.setData(row, value, role));
    // Both writes must return true and emit once each, whatever the old value was.
    QVERIFY(dialog.setData(row, value, role)); // the same value again still signals
    QCOMPARE(changed.count(), 2);
    // Every emission names the written row as both corners and only the written role.
    for (const QList<QVariant>& arguments : qAsConst(changed)) {
        QCOMPARE(arguments.at(0).toModelIndex(), row);
        QCOMPARE(arguments.at(1).toModelIndex(), row);
        QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int> {role});
    }
    // Reading back with the same role yields a variant equal to the one written.
    QCOMPARE(dialog.data(row, role), value);
}

void TestDialogModels::setDataRejectsBadIndexAndRole()
{
    Opened<DialogModel> dialog;
    fill(dialog, 1);
    QSignalSpy changed(&dialog, &QAbstractItemModel::dataChanged);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogModel::setData() Invalid index: 1");
    // With one row, row 1 is past the end; setData returns false and logs the row.
    QVERIFY(!dialog.setData(dialog.staleIndex(1), 0, 0));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogModel::setData() Invalid role name: 3");
    QVERIFY(!dialog.setData(dialog.index(0), QStringLiteral("x"), 3));

    Opened<DialogInfoModel> info;
    QAbstractItemModelTester tester(&info);
    // An invalid QDateTime is accepted by append; only the title is rewritten below.
    info.append(QStringLiteral("old"), QStringLiteral("20240101000000"), QDateTime());
    QSignalSpy infoChanged(&info, &QAbstractItemModel::dataChanged);
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogInfoModel::setData() Invalid index: 4");
    QVERIFY(!info.setData(info.staleIndex(4), QStringLiteral("x"), 0));
    QTest::ignoreMessage(QtDebugMsg, "[ERROR]DialogInfoModel::setData() Invalid role name: 7");
    QVERIFY(!info.setData(info.index(0), QStringLiteral("x"), 7));
    // Neither model emitted dataChanged for any refused write.
    QCOMPARE(changed.count() + infoChanged.count(), 0);

    // Role 0 of the history model is the title; the accepted write emits exactly one dataChanged.
    QVERIFY(info.setData(info.index(0), QStringLiteral("renamed"), 0));
    QCOMPARE(info.items().at(0).title, QStringLiteral("renamed"));
    QCOMPARE(infoChanged.count(), 1);
}

void TestDialogModels::deleteAtIndexResets()
{
    DialogModel dialog;
    QAbstractItemModelTester tester(&dialog);
    fill(dialog, 3);
    QSignalSpy aboutToReset(&dialog, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&dialog, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&dialog, &QAbstractItemModel::rowsRemoved);
    // Deleting resets the whole model instead of removing one row, so views see
    // modelAboutToBeReset and modelReset but never rowsRemoved.
    dialog.deleteAtIndex(2);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(dialog.rowCount(), 2);
    dialog.deleteAtIndex(0);
    // Of rows "content 0" and "content 1", deleting row 0 leaves "content 1" moved up to row 0.
    QCOMPARE(dialog.contentAt(0), QStringLiteral("content 1"));
}

void TestDialogModels::deleteAtIndexOutsideChangesNothing_data()
{
    QTest::addColumn<int>("index");
    // 2 equals the row count after fill(dialog, 2), the first index past the end.
    QTest::newRow("row count") << 2;
    QTest::newRow("negative") << -1;
}

void TestDialogModels::deleteAtIndexOutsideChangesNothing()
{
    QFETCH(int, index);
    DialogModel dialog;
    QAbstractItemModelTester tester(&dialog);
    fill(dialog, 2);
    QSignalSpy aboutToReset(&dialog, &QAbstractItemModel::modelAboutToBeReset);
    // The expected message is built per data row, as it carries the refused index.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("[ERROR]DialogModel::deleteAtIndex() Invalid "
                                                   "index: %1")
                                        .arg(index)));
    dialog.deleteAtIndex(index);
    // No reset begins for a refused index and both rows stay.
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(dialog.rowCount(), 2);
}

void TestDialogModels::clearAllResetsEvenWhenEmpty()
{
    DialogModel dialog;
    QAbstractItemModelTester tester(&dialog);
    QSignalSpy aboutToReset(&dialog, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&dialog, &QAbstractItemModel::modelReset);
    // clearAll resets even with no rows, emitting each signal once.
    dialog.clearAll();
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    fill(dialog, 3);
    // invokeMethod returns true only if clearAll is reachable through the meta-object by name.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "clearAll"));
    QCOMPARE(reset.count(), 2);
    QCOMPARE(dialog.rowCount(), 0);
}

void TestDialogModels::contentAtOutsideIsEmpty()
{
    DialogModel dialog;
    fill(dialog, 1);
    // Past the end and negative rows both give an empty QString.
    QCOMPARE(dialog.contentAt(1), QString());
    QCOMPARE(dialog.contentAt(-1), QString());
}

void TestDialogModels::infoModelKeepsItsRows()
{
    DialogInfoModel info;
    QAbstractItemModelTester tester(&info);
    for (int i = 0; i < 3; ++i)
        info.append(QStringLiteral("t%1").arg(i), QStringLiteral("f%1").arg(i),
                    QDateTime(QDate(2024, 1, 1 + i), QTime(0, 0)));
    QCOMPARE(info.rowCount(), 3);
    QCOMPARE(info.rowCount(info.index(0)), 0);
    QCOMPARE(info.items().at(2).fileName, QStringLiteral("f2")); // kept in insertion order
    int count = -1;
    // rowCount is also callable through the meta-object; count starts at -1 so a call that never
    // writes it shows up.
    QVERIFY(QMetaObject::invokeMethod(&info, "rowCount", Q_RETURN_ARG(int, count)));
    QCOMPARE(count, 3);
}

// Runs with a QCoreApplication only, as these models need no GUI.
QTEST_GUILESS_MAIN(TestDialogModels)
#include "tst_dialogmodels.moc"
