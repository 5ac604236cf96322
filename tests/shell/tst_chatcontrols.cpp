/*
 * Drives the chat window's controls through ChatViewFixture, against one dev server that is
 * started once with a 20 ms pace and shared by every test. Each test writes conversation history
 * with writeConversation or counts questions on the server before startView, then clicks, types
 * and sends keys. It checks both the QML items and the DialogManager and ViewHandler state behind
 * them. askAndHold leaves an answer pending with text already shown, so the stop button, Escape
 * and the AI key can be checked in the middle of an answer.
 */
#include "chatviewfixture.h"

#include "chat/conversation/dialogmanager.h"
#include "chat/conversation/dialogmodel.h"
#include "chat/history/chathistorystore.h"
#include "chat/history/conversationfiltermodel.h"
#include "chat/history/dialoginfomodel.h"
#include "service/ovseverhandler.h"
#include "shell/exportfiledialog.h"
#include "shell/viewhandler.h"
#include "support/standinclient.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Fixed base time for stored conversations, so each test's names and dates are the same on every
// run.
const QDateTime Start(QDate(2026, 3, 1), QTime(9, 0));

// Turns a minute offset into the conversation's file name, e.g. nameAt(2) is 09:02:00 on the base
// day, giving "20260301090200"; the same name feeds the index entry, the messages and the later
// file-existence check.
QString nameAt(int minutes)
{
    return Start.addSecs(minutes * 60).toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Each call builds a fresh store over the app-local data location, so writes here and the
// deleteAsksFirst file check look at one directory.
ChatHistoryStore store()
{
    return ChatHistoryStore(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

// Loads the index before appending to it, then writes the question as row 0 and an HTML answer as
// row 1 into the file named nameAt(minutes); return values are not checked here.
void writeConversation(int minutes, const QString& title, const QString& question)
{
    const ChatHistoryStore history = store();
    history.loadIndex();
    history.appendIndexEntry(title, nameAt(minutes), Start.addSecs(minutes * 60));
    history.appendMessage(nameAt(minutes), true, 0, question, QString());
    history.appendMessage(nameAt(minutes), false, 1, QStringLiteral("<p>An answer.</p>"),
                          QString());
}

} // namespace

// The controls of the chat window on a real X server: the stop button, Escape and the AI key
// while an answer streams or not, the history's search, delete and export, and the allowance.
class TestChatControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stopButtonReplacesSendWhileStreaming();
    void escapeStopsThenHides();
    void aiKeyStopsThenHides();
    void searchFieldFiltersTheHistory();
    void deleteAsksFirst();
    void exportThroughTheSaveDialog();
    void allowanceInTheBar_data();
    void allowanceInTheBar();

private:
    // Each allowance row passes its own serial so counts kept by the shared server do not carry
    // over between rows.
    void startView(const QString& sn = QStringLiteral("SN"));
    // Sends a question the stand-in answers halfway, then holds; returns once text is shown.
    void askAndHold();
    void openHistory();
    DialogManager* manager() const { return handler->dialogManager(); }

    // Owns the dev server and the view for the whole run; handler below only points into it.
    ChatViewFixture fixture;
    // Not owned; set by startView and cleared in cleanup.
    ViewHandler* handler = nullptr;
};

void TestChatControls::initTestCase()
{
    // Registers the linked-in qml resource before any view loads MainView.qml.
    Q_INIT_RESOURCE(qml);
    QVERIFY(fixture.startServer({QStringLiteral("--pace-ms"), QStringLiteral("20")}));
}

void TestChatControls::init()
{
    fixture.init();
}

void TestChatControls::cleanup()
{
    // Cleared before the fixture tears the view down, so no test sees a pointer to a destroyed
    // handler.
    handler = nullptr;
    fixture.cleanup();
}

// A failing QVERIFY here only returns from this helper; the calling test is still marked failed.
// Waiting for activation makes the key events sent later reach this window.
void TestChatControls::startView(const QString& sn)
{
    handler = fixture.startView(sn);
    QVERIFY(handler);
    handler->requestActivate();
    QTRY_VERIFY(handler->isActive());
}

// The question carries the "[fault:hold]" marker; answering() must already be true right after the
// click. The helper then waits up to 15 s for the answer row (row 1) to hold "<html>" content.
void TestChatControls::askAndHold()
{
    fixture.item(QStringLiteral("input"))
        ->setProperty("text", QStringLiteral("Tell me everything [fault:hold]"));
    QVERIFY(fixture.click(fixture.item(QStringLiteral("sendButton"))));
    QVERIFY(manager()->answering());
    QTRY_VERIFY_WITH_TIMEOUT(
        manager()->dialogModel()->contentAt(1).contains(QLatin1String("<html>")), 15000);
}

// The pull-up button is clicked before the history button, and the helper returns only once the
// history panel is visible.
void TestChatControls::openHistory()
{
    QVERIFY(fixture.click(fixture.item(QStringLiteral("pullUpButton"))));
    QVERIFY(fixture.click(fixture.item(QStringLiteral("historyButton"))));
    QTRY_VERIFY(fixture.item(QStringLiteral("historyPanel"))->isVisible());
}

void TestChatControls::stopButtonReplacesSendWhileStreaming()
{
    startView();
    QQuickItem* send = fixture.item(QStringLiteral("sendButton"));
    QQuickItem* stop = fixture.item(QStringLiteral("stopButton"));
    QVERIFY(send->isVisible());
    QVERIFY(!stop->isVisible());

    // Before the question only send shows; while the answer is pending only stop shows.
    askAndHold();
    QVERIFY(stop->isVisible());
    QVERIFY(!send->isVisible());
    // Stop takes send's exact place: both top-left corners map to the same scene point.
    QCOMPARE(stop->mapToScene(QPointF()), send->mapToScene(QPointF()));
    const QString shown = manager()->dialogModel()->contentAt(1);

    QVERIFY(fixture.click(stop));
    QVERIFY(!manager()->answering());
    QVERIFY(manager()->responseGenerated());
    // Only the first 100 characters are compared: stopping must keep what was shown and must not
    // reset the answer.
    QCOMPARE(manager()->dialogModel()->contentAt(1).left(100), shown.left(100));
    QTRY_VERIFY(send->isVisible());
    QVERIFY(!stop->isVisible());
    QVERIFY(fixture.item(QStringLiteral("copyButton"))->isEnabled());
}

void TestChatControls::escapeStopsThenHides()
{
    startView();
    askAndHold();
    // The first Escape only stops the pending answer; the window stays up.
    QTest::keyClick(handler, Qt::Key_Escape);
    QVERIFY(!manager()->answering());
    QVERIFY(handler->isVisible());

    // Escape in the title editor only ends the rename.
    writeConversation(0, QStringLiteral("Old title"), QStringLiteral("q"));
    QQuickItem* title = nullptr;
    handler->setTopScreen(true); // the key events below must not tuck the window away
    QVERIFY(fixture.click(fixture.item(QStringLiteral("historyButton"))));
    // The assignment sits inside QVERIFY so that a missing title fails the test before it is used.
    QVERIFY((title = fixture.item(QStringLiteral("historyTitle"))));
    // The double-click lands 10 px into the title at half its height, which opens the rename
    // editor.
    QTest::mouseDClick(handler, Qt::LeftButton, Qt::NoModifier,
                       title->mapToScene(QPointF(10, title->height() / 2)).toPoint());
    QQuickItem* editor = fixture.item(QStringLiteral("historyTitleEditor"));
    QTRY_VERIFY(editor->hasActiveFocus());
    QTest::keyClick(handler, Qt::Key_Escape);
    QTRY_VERIFY(!editor->isVisible());
    QVERIFY(handler->isVisible());

    // With nothing left to stop or edit, Escape hides the window.
    QTest::keyClick(handler, Qt::Key_Escape);
    QTRY_VERIFY(!handler->isVisible());
}

void TestChatControls::aiKeyStopsThenHides()
{
    StandInClient standIn(fixture.server().baseUrl());
    startView(QStringLiteral("SN-KEY"));
    askAndHold();
    // Baseline of count lookups for this serial, taken before the key presses below.
    const int countRequests = standIn.requestCount(QStringLiteral("/v1/ai/api/getCount"));

    // The spy is created before the key presses so the count reply for the stopped answer is not
    // missed.
    QSignalSpy replies(handler->serverHandler(), &OvSeverHandler::sigAIApiReply);
    handler->slotAiRequest(QStringLiteral("SN-KEY"));
    QVERIFY(!manager()->answering());
    QVERIFY(handler->isVisible());

    // Pressed again with nothing pending, the key hides the window.
    handler->slotAiRequest(QStringLiteral("SN-KEY"));
    QVERIFY(!handler->isVisible());
    // The stopped answer was counted; the service's reply does not bring the bar back.
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), 10000);
    QCOMPARE(replies.constLast().at(0).value<OvSeverHandler::OvApiType>(),
             OvSeverHandler::API_ADD_COUNT);
    QVERIFY(!handler->isVisible());
    // No new count lookup was made while hidden, e.g. a baseline of 1 must still be 1.
    QCOMPARE(standIn.requestCount(QStringLiteral("/v1/ai/api/getCount")), countRequests);

    // Away, the key brings the bar back as always.
    handler->slotAiRequest(QStringLiteral("SN-KEY"));
    QVERIFY(handler->isVisible());
    // Showing again makes exactly one more lookup: a baseline of 1 becomes 2.
    QTRY_COMPARE_WITH_TIMEOUT(standIn.requestCount(QStringLiteral("/v1/ai/api/getCount")),
                              countRequests + 1, 10000);
}

void TestChatControls::searchFieldFiltersTheHistory()
{
    // Three conversations at minutes 0, 1 and 2, so the panel starts with three entries.
    writeConversation(0, QStringLiteral("Keyboard care"), QStringLiteral("Clean the keycaps?"));
    writeConversation(1, QStringLiteral("Macros"), QStringLiteral("Record a macro?"));
    writeConversation(2, QStringLiteral("Lighting"), QStringLiteral("Which colours?"));
    startView();
    openHistory();
    QCOMPARE(fixture.items(QStringLiteral("historyEntry")).size(), 3);

    QQuickItem* field = fixture.item(QStringLiteral("historySearch"));
    QVERIFY(fixture.click(field));
    QTRY_VERIFY(field->hasActiveFocus());
    fixture.type("KEY");
    // The test expects "KEY" in upper case to match "Keyboard care" alone, so the search ignores
    // case.
    QTRY_COMPARE(manager()->historyModel()->searchText(), QStringLiteral("KEY"));
    QTRY_COMPARE(fixture.items(QStringLiteral("historyTitle")).size(), 1);
    QCOMPARE(fixture.item(QStringLiteral("historyTitle"))->property("text").toString(),
             QStringLiteral("Keyboard care"));

    // Choosing a found conversation opens it.
    QVERIFY(fixture.click(fixture.item(QStringLiteral("historyEntry"))));
    // Clicking the one entry left must load that conversation, with its stored question in row 0.
    QCOMPARE(manager()->currentIndex(), 0);
    QCOMPARE(manager()->dialogModel()->contentAt(0), QStringLiteral("Clean the keycaps?"));

    QVERIFY(fixture.click(field));
    // No title holds the typed text, so the searchState label must appear with its empty-result
    // text.
    fixture.type("zzz");
    QQuickItem* state = fixture.item(QStringLiteral("searchState"));
    QTRY_VERIFY(state->isVisible());
    QTRY_COMPARE(state->property("text").toString(), QStringLiteral("No conversation found"));

    // Escape empties the field, and the list is whole again.
    QTest::keyClick(handler, Qt::Key_Escape);
    // Escape in the search field clears the field and leaves the window visible; the full list
    // returns.
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY(handler->isVisible());
    QTRY_COMPARE(fixture.items(QStringLiteral("historyEntry")).size(), 3);
    QVERIFY(!state->isVisible());
}

void TestChatControls::deleteAsksFirst()
{
    writeConversation(0, QStringLiteral("Keep me"), QStringLiteral("q"));
    writeConversation(1, QStringLiteral("Delete me"), QStringLiteral("q"));
    startView();
    openHistory();
    // Entry 1 is the "Delete me" conversation written at minute 1; the last checks rely on that.
    QQuickItem* entry = fixture.items(QStringLiteral("historyEntry")).at(1);
    QQuickItem* remove = fixture.items(QStringLiteral("deleteButton")).at(1);
    QVERIFY(!remove->isVisible());
    // The delete button shows only while the pointer hovers its entry.
    QVERIFY(fixture.hoverUntilVisible(entry, remove));

    QVERIFY(fixture.click(remove));
    QQuickItem* confirmation = fixture.item(QStringLiteral("deleteConfirmation"));
    QVERIFY(confirmation);
    QTRY_VERIFY(confirmation->isVisible());
    // Cancelling must close the confirmation and keep both rows.
    QVERIFY(fixture.click(fixture.item(QStringLiteral("cancelDelete"))));
    QTRY_VERIFY(!confirmation->isVisible());
    QCOMPARE(manager()->dialogInfoModel()->rowCount(), 2);

    QVERIFY(fixture.hoverUntilVisible(entry, remove));
    QVERIFY(fixture.click(remove));
    QTRY_VERIFY(confirmation->isVisible());
    // Confirming removes the entry from the list and the model, and deletes the conversation's
    // file on disk.
    QVERIFY(fixture.click(fixture.item(QStringLiteral("confirmDelete"))));
    QTRY_COMPARE(fixture.items(QStringLiteral("historyEntry")).size(), 1);
    QCOMPARE(manager()->dialogInfoModel()->items().at(0).title, QStringLiteral("Keep me"));
    QVERIFY(!QFileInfo::exists(store().conversationPath(nameAt(1))));
}

void TestChatControls::exportThroughTheSaveDialog()
{
    // The title holds ':' and '/', which the test expects the suggested name to drop or turn into
    // spaces: "Trip plans ideas.md".
    writeConversation(0, QStringLiteral("Trip: plans/ideas"), QStringLiteral("Where to?"));
    startView();
    openHistory();
    QQuickItem* exportButton = fixture.item(QStringLiteral("exportButton"));
    QVERIFY(fixture.hoverUntilVisible(fixture.item(QStringLiteral("historyEntry")), exportButton));
    QSignalSpy finished(handler, &ViewHandler::exportFinished);

    QVERIFY(fixture.click(exportButton));
    QFileDialog* dialog = handler->exportDialog()->dialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
             QStringLiteral("Trip plans ideas.md"));
    // The chat stays up while its dialog has the focus.
    QTRY_VERIFY(dialog->isActiveWindow());
    QVERIFY(handler->isVisible());
    // The chat window must be neither hidden nor minimized while its file dialog is active.
    QVERIFY(!(handler->windowStates() & Qt::WindowMinimized));

    const QString path = fixture.environment()->path(QStringLiteral("trip.md"));
    // Typed into the file name field, then Save.
    QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept(), as the Save button
    QTRY_COMPARE(finished.count(), 1);
    // exportFinished carries success as argument 0 and the native-separator path as argument 1.
    QCOMPARE(finished.at(0).at(1).toString(), QDir::toNativeSeparators(path));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("# Trip: plans/ideas\n"));
    QQuickItem* notice = fixture.item(QStringLiteral("notice"));
    QTRY_VERIFY(notice->isVisible());
    QVERIFY(fixture.item(QStringLiteral("noticeText"))
                ->property("text")
                .toString()
                .contains(QLatin1String("trip.md")));
    // Once the export finishes, the handler no longer holds a dialog.
    QTRY_VERIFY(!handler->exportDialog()->dialog());

    // A file that cannot be written is said so.
    QVERIFY(fixture.hoverUntilVisible(fixture.item(QStringLiteral("historyEntry")), exportButton));
    QVERIFY(fixture.click(exportButton));
    QTRY_VERIFY(handler->exportDialog()->dialog());
    // Emitting chosen directly skips the dialog's own flow; the path lies in a "no" subdirectory
    // this test never creates, so the write is expected to fail.
    emit handler->exportDialog()->chosen(fixture.environment()->path(QStringLiteral("no/x.md")));
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), false);
    QVERIFY(fixture.item(QStringLiteral("noticeText"))
                ->property("text")
                .toString()
                .startsWith(QLatin1String("Could not export")));
    // The dialog is still open because chosen was emitted without closing it, so it is rejected
    // here.
    handler->exportDialog()->dialog()->reject();
}

// The rows imply an allowance of 50 questions: 45 used leaves 5, 50 used leaves 0; low is true for
// 5, 1 and 0 left and false for 50.
void TestChatControls::allowanceInTheBar_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("low");
    QTest::newRow("plenty") << 0 << QStringLiteral("50 questions left") << false;
    QTest::newRow("near the end") << 45 << QStringLiteral("5 questions left") << true;
    QTest::newRow("the last one") << 49 << QStringLiteral("1 question left") << true;
    QTest::newRow("used up") << 50 << QStringLiteral("0 questions left") << true;
}

void TestChatControls::allowanceInTheBar()
{
    QFETCH(int, used);
    QFETCH(QString, text);
    QFETCH(bool, low);
    StandInClient standIn(fixture.server().baseUrl());
    const QString sn = QStringLiteral("SN-ALLOWANCE-%1").arg(used);
    // Each addCount call records one used question for this serial before the view starts.
    for (int i = 0; i < used; ++i)
        standIn.count(QStringLiteral("/v1/ai/api/addCount"), sn);
    startView(sn);
    QQuickItem* allowance = fixture.item(QStringLiteral("allowance"));
    QTRY_VERIFY(allowance->isVisible());
    QCOMPARE(allowance->property("text").toString(), text);
    QCOMPARE(handler->allowanceLow(), low);
    const QColor warning(QStringLiteral("#D9480F"));
    // The label uses the warning colour exactly when the allowance is low.
    QCOMPARE(allowance->property("color").value<QColor>() == warning, low);
    // It sits in the input box, left of the send button, and the typing area ends before it.
    QQuickItem* send = fixture.item(QStringLiteral("sendButton"));
    // The allowance's right edge must not pass send's left edge, and the input's right edge must
    // not pass the allowance's left edge.
    QVERIFY(allowance->mapToScene(QPointF(allowance->width(), 0)).x()
            <= send->mapToScene(QPointF()).x());
    QQuickItem* input = fixture.item(QStringLiteral("input"));
    QVERIFY(input->mapToScene(QPointF(input->width(), 0)).x()
            <= allowance->mapToScene(QPointF()).x());
}

// The widgets QApplication is needed here because export opens a QFileDialog.
QTEST_MAIN(TestChatControls)
#include "tst_chatcontrols.moc"
