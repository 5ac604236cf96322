// What typing in another program costs Lumora: the X server's raw key events reach the AI-key
// listener for every key of every keyboard, and all but the AI key's are dropped at once. Types
// a few thousand keys with xdotool (as fast as the X server takes them) with the listener off,
// then on, and prints the process's CPU time per 1,000 keys and in percent of one core while
// typing. Needs an X server; without DISPLAY it runs itself under xvfb-run.
#include "platform/globalaikey.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

constexpr int Keys = 3000;

struct Cost
{
    double cpuMs = 0;
    double wallMs = 0;
    int presses = 0;
};

// Typing runs in xdotool; the event loop runs meanwhile, as Lumora's does at rest.
Cost type(GlobalAiKey* key)
{
    QString text;
    for (int i = 0; i < Keys; ++i)
        text += QChar(QLatin1Char('a' + i % 26));
    int presses = 0;
    const QMetaObject::Connection counting =
        QObject::connect(key, &GlobalAiKey::pressed, [&presses] { ++presses; });
    QProcess typist;
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    typist.start(QStringLiteral("xdotool"),
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text});
    QEventLoop typing;
    QObject::connect(&typist, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &typing,
                     &QEventLoop::quit);
    typing.exec();
    // The last events may still be on their way: a short settle at rest.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    Cost cost;
    cost.cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    cost.wallMs = double(wall.elapsed());
    cost.presses = presses;
    QObject::disconnect(counting);
    return cost;
}

// A fast typist: 120 words a minute is about 10 keys a second.
constexpr double HumanKeysPerSecond = 10;

void print(const char* label, const Cost& cost)
{
    const double perKeyMs = cost.cpuMs / Keys;
    std::printf("%-13s %7.1f ms CPU for %d keys in %5.0f ms: %6.2f ms per 1,000 keys; %5.2f %% "
                "of a core at xdotool's pace, %6.3f %% at 10 keys a second; AI key presses %d\n",
                label, cost.cpuMs, Keys, cost.wallMs, perKeyMs * 1000.0,
                100.0 * cost.cpuMs / qMax(1.0, cost.wallMs),
                100.0 * perKeyMs * HumanKeysPerSecond / 1000.0, cost.presses);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QStringList arguments {QStringLiteral("-a"), QString::fromLocal8Bit(argv[0])};
        return QProcess::execute(QStringLiteral("xvfb-run"), arguments);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    GlobalAiKey key;
    print("listener off", type(&key));
    if (!key.start()) {
        std::printf("no XInput2 raw key events here\n");
        return 1;
    }
    print("listener on", type(&key));
    return 0;
}
