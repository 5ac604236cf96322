/*
 * Checks that the chat view shows its texts in the language saved in the config. Each test writes
 * a config with a language and loads MainView.qml through a ViewHandler that talks to a local dev
 * server. It then reads either the input field's placeholder or a row of the dialog model. init
 * and cleanup run around every test function, so each one gets a fresh environment and a freshly
 * started server.
 */
#include "support/devserverprocess.h"
#include "support/testenvironment.h"

#include "chat/conversation/dialogmanager.h"
#include "chat/conversation/dialogmodel.h"
#include "core/languagemanager.h"
#include "service/ovseverhandler.h"
#include "shell/viewhandler.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

// The chat window in each language: the views' texts through qsTr, the conversation's status
// texts through tr, both from the translation files beside the executable.
class TestViewLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placeholderFollowsTheLanguage_data();
    void placeholderFollowsTheLanguage();
    void refusalInChinese();

private:
    std::unique_ptr<ViewHandler> makeHandler(const QByteArray& language);
    QObject* input(ViewHandler* handler);

    DevServerProcess server;
    std::unique_ptr<TestEnvironment> env;
};

void TestViewLanguage::initTestCase()
{
    // Registers the resource collection named qml, so that the qrc:/MainView.qml path used by
    // makeHandler can be found.
    Q_INIT_RESOURCE(qml);
}

void TestViewLanguage::init()
{
    env = std::make_unique<TestEnvironment>();
    QVERIFY(env->isValid());
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // Both URLs point at the dev server and are set before any test builds its handler.
    qputenv("LUMORA_SERVICE_URL", server.baseUrl().toUtf8());
    qputenv("LUMORA_ENGINE_URL", server.baseUrl().toUtf8());
}

void TestViewLanguage::cleanup()
{
    // The server is stopped before the environment is dropped, so the server's process ends first.
    server.stop();
    env.reset();
}

std::unique_ptr<ViewHandler> TestViewLanguage::makeHandler(const QByteArray& language)
{
    // Accepted already: the guide opens, not the agreement.
    env->writeFile(QStringLiteral("config/") + QCoreApplication::applicationName()
                       + QStringLiteral("/configs/config.json"),
                   R"({"FirstStart": "true", "Language": ")" + language + R"("})");
    // The config is written before the ViewHandler is constructed, so the handler starts with that
    // language.
    auto handler = std::make_unique<ViewHandler>();
    handler->setSource(QUrl(QStringLiteral("qrc:/MainView.qml")));
    return handler;
}

QObject* TestViewLanguage::input(ViewHandler* handler)
{
    // Returns null when the view has no root object, for example when the QML failed to load;
    // callers check the result with QVERIFY.
    return handler->rootObject()
        ? handler->rootObject()->findChild<QObject*>(QStringLiteral("input"))
        : nullptr;
}

void TestViewLanguage::placeholderFollowsTheLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("connectFirst");
    QTest::addColumn<QString>("enterContent");
    // Each row gives the placeholder shown before questions are allowed and the one shown after;
    // both must match the translation exactly, character for character.
    QTest::newRow("zh_CN") << QByteArray("zh_CN") << QStringLiteral("请先连接设备并激活AI功能")
                           << QStringLiteral("请输入您的内容");
    QTest::newRow("en_US") << QByteArray("en_US")
                           << QStringLiteral("Please connect the device first and activate the "
                                             "AI \u200B\u200Bfunction")
                           << QStringLiteral("Please enter your content");
}

void TestViewLanguage::placeholderFollowsTheLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, connectFirst);
    QFETCH(QString, enterContent);
    const auto handler = makeHandler(language);
    QCOMPARE(handler->status(), QQuickView::Ready);
    QObject* field = input(handler.get());
    QVERIFY(field);
    QCOMPARE(field->property("placeholderText").toString(), connectFirst);
    handler->setAllowQuestion(true);
    // Allowing questions switches the same field from the connect-first text to the enter-content
    // text without reloading the view.
    QCOMPARE(field->property("placeholderText").toString(), enterContent);

    // Another language chosen at run time: the open view follows at once.
    LanguageManager* languages = handler->languageManager();
    // With two languages at index 0 and 1, 1 minus the index picks the other one: 0 gives 1 and 1
    // gives 0.
    const int other = 1 - languages->optLanguageIndex();
    languages->setOptLanguageIndex(other);
    // Only inequality is checked, so the same line serves both rows without naming the other
    // language's text.
    QVERIFY(field->property("placeholderText").toString() != enterContent);
    languages->setOptLanguageIndex(1 - other);
    QCOMPARE(field->property("placeholderText").toString(), enterContent);
}

// The refusal through the knowledge-engine stand-in, as the user gets it.
void TestViewLanguage::refusalInChinese()
{
    const auto handler = makeHandler("zh_CN");
    // The message is sent only after the server handler has emitted its first AI API reply,
    // waiting up to 10 seconds for it.
    QSignalSpy list(handler->serverHandler(), &OvSeverHandler::sigAIApiReply);
    QVERIFY(list.wait(10000));
    DialogManager* conversation = handler->dialogManager();
    conversation->setDeviceSn(QStringLiteral("SN-LANGUAGE")); // as after a press of the AI key
    // The [fault:refuse] tag in the message makes the dev server answer with its refusal.
    conversation->sendMessage(QStringLiteral("Tell me [fault:refuse]"));
    // Right after sending, row 1 already holds the Chinese in-progress text, which comes through
    // tr from the zh_CN translation.
    QCOMPARE(conversation->dialogModel()->contentAt(1), QStringLiteral("正在生成回答..."));
    // Polls while processing events, for up to 15 seconds, until the reply is complete.
    QTRY_VERIFY_WITH_TIMEOUT(conversation->responseGenerated(), 15000);
    QCOMPARE(conversation->dialogModel()->contentAt(1),
             QStringLiteral("抱歉，我无法提供该信息。如果您有其他问题或需要其他帮助，我很乐意为您"
                            "解答！:)"));
}

QTEST_MAIN(TestViewLanguage)
#include "tst_viewlanguage.moc"
