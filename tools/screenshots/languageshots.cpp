// The first-run windows, and the chat bar in Chinese beside the English shots of chatshots.cpp.
#include "shot.h"
#include "shotdriver.h"

#include "core/languagemanager.h"
#include "shell/firstrunwindows.h"
#include "shell/viewhandler.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr int ChineseRow = 0; // the language list's first row

// Needs a window already created by the driver, since driver.window() is null before that. The
// settle lets the texts redraw in the new language.
void switchToChinese(ShotDriver& driver)
{
    driver.window()->languageManager()->setOptLanguageIndex(ChineseRow);
    driver.settle();
}

// openBeforeAgreement rewrites the configuration without FirstStart, so the agreement window is
// up. The agreement window itself is returned, so the grab is of that window, not of the
// ViewHandler.
QQuickWindow* agreement(ShotDriver& driver, bool chinese, bool ticked)
{
    ViewHandler* window = driver.openBeforeAgreement();
    if (chinese)
        switchToChinese(driver);
    window->setAgreePolicy(ticked);
    driver.settle();
    return window->firstRunWindows()->agreementWindow();
}

QQuickWindow* agreementEnglish(ShotDriver& driver)
{
    return agreement(driver, false, false);
}

QQuickWindow* agreementChinese(ShotDriver& driver)
{
    return agreement(driver, true, true);
}

// What follows the agreement: tick, "agree", and the guide comes up.
QQuickWindow* guideAfterAgreement(ShotDriver& driver, bool chinese)
{
    // The box is ticked before "agree" is pressed. The button is looked up among the agreement
    // window's own children, not through the driver's item search.
    QQuickWindow* window = agreement(driver, chinese, true);
    QQuickItem* agree =
        window ? window->findChild<QQuickItem*>(QStringLiteral("agreeButton")) : nullptr;
    if (!agree || !QMetaObject::invokeMethod(agree, "clicked"))
        return nullptr;
    driver.settle();
    return driver.window()->firstRunWindows()->guideWindow();
}

QQuickWindow* guideEnglish(ShotDriver& driver)
{
    return guideAfterAgreement(driver, false);
}

QQuickWindow* guideChinese(ShotDriver& driver)
{
    return guideAfterAgreement(driver, true);
}

// A Wayland session whose desktop offers no global shortcuts: the guide says to bind the
// command to a shortcut.
QQuickWindow* guideOtherDesktop(ShotDriver& driver)
{
    // The variable is set only while the window is created and "agree" is pressed, then removed so
    // later shots in the same run do not inherit it.
    qputenv("WAYLAND_DISPLAY", "wayland-without-portal");
    QQuickWindow* guide = guideAfterAgreement(driver, false);
    qunsetenv("WAYLAND_DISPLAY");
    return guide;
}

QQuickWindow* barChinese(ShotDriver& driver, bool pressKey)
{
    // With pressKey the driver sends a usage request under a keyboard serial and waits for the
    // reply; without it the bar is only shown. The language is switched only after the bar is up.
    if (!driver.openChatWindow(pressKey))
        return nullptr;
    switchToChinese(driver);
    return driver.window();
}

QQuickWindow* barAllowedChinese(ShotDriver& driver)
{
    return barChinese(driver, true);
}

QQuickWindow* barNoKeyboardChinese(ShotDriver& driver)
{
    return barChinese(driver, false);
}

} // namespace

QVector<Shot> languageShots()
{
    return {
        {QStringLiteral("first-run-agreement"),
         QStringLiteral("The agreement window of the first start"), agreementEnglish},
        {QStringLiteral("first-run-agreement-chinese"),
         QStringLiteral("The agreement window in Chinese, box ticked"), agreementChinese},
        {QStringLiteral("first-run-guide"), QStringLiteral("The guide window after the agreement"),
         guideEnglish},
        {QStringLiteral("first-run-guide-chinese"), QStringLiteral("The guide window in Chinese"),
         guideChinese},
        {QStringLiteral("first-run-guide-other-desktop"),
         QStringLiteral(
             "The guide on a desktop where only a shortcut of the user's reaches Lumora"),
         guideOtherDesktop},
        {QStringLiteral("chat-bar-chinese"),
         QStringLiteral("The bar in Chinese, questions allowed"), barAllowedChinese},
        {QStringLiteral("chat-bar-no-keyboard-chinese"),
         QStringLiteral("The bar in Chinese without a keyboard"), barNoKeyboardChinese},
    };
}
