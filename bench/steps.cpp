// Grows one answer in fixed steps along the path from text to pixels: the streaming renderer,
// the app's answer view (AnswerView) 486 wide in an offscreen Qt Quick window (software
// backend), and one frame per step (grabWindow, which draws the whole window). It prints the
// thread's CPU time per step; more useful, the work is the same in every run, so under
// callgrind the instruction count compares two builds exactly, where timed runs on a shared
// machine vary by a third. Only the steps count when collection is toggled on the function
// that runs one:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*growStep(*' bench_steps
// Arguments: kind (prose, tables, list, table, code; default table), steps (default 32),
// characters per step (default 250, about what a real stream brings between two updates),
// characters already shown before the first step (default 0): the same steps from 0 and from
// 75,000 show whether a step costs more in a longer answer.
#include "benchanswers.h"
#include "benchenvironment.h"
#include "chat/answerview/richtextview.h"
#include "chat/markdown/streamingmarkdownrenderer.h"
#include "core/configengine.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LUMORA_CALLGRIND_STEPS
#endif

namespace {

const char* const ViewQml = R"QML(
import QtQuick 2.15
import "qrc:/DialogModule"
Item {
    width: 514; height: 476
    Loader { id: theme; source: "qrc:/Theme/LightTheme.qml" }
    Loader { id: fontManager; source: "qrc:/FontManager.qml" }
    AnswerView { objectName: "answer"; width: 486 }
}
)QML";

struct StepTimes
{
    double totalMs = 0;
    double worstMs = 0;
    int slowSteps = 0; // over a frame at 60 Hz
};

// Not inlined: callgrind collects inside this function only. Where valgrind's headers are
// installed, each step's count is also written apart (callgrind.out.PID.N, one per step).
Q_NEVER_INLINE void growStep(const QString& text, StreamingMarkdownRenderer& renderer,
                             RichTextView* view, QQuickWindow& window)
{
    view->setHtml(renderer.render(text));
    window.grabWindow();
#ifdef LUMORA_CALLGRIND_STEPS
    CALLGRIND_DUMP_STATS;
#endif
}

StepTimes growSteps(const QString& text, int from, int steps, int stepChars,
                    StreamingMarkdownRenderer& renderer, RichTextView* view, QQuickWindow& window)
{
    StepTimes times;
    for (int step = 1; step <= steps; ++step) {
        const qint64 start = BenchEnvironment::threadCpuNs();
        growStep(text.left(from + step * stepChars), renderer, view, window);
        const double ms = (BenchEnvironment::threadCpuNs() - start) / 1e6;
        times.totalMs += ms;
        times.worstMs = std::max(times.worstMs, ms);
        times.slowSteps += ms > 16 ? 1 : 0;
    }
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    const BenchEnvironment environment;
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString kind = arguments.value(1, QStringLiteral("table"));
    const int steps = arguments.value(2, QStringLiteral("32")).toInt();
    const int stepChars = arguments.value(3, QStringLiteral("250")).toInt();
    const int from = std::max(0, arguments.value(4, QStringLiteral("0")).toInt());

    ConfigEngine config;
    BenchEnvironment::initialize(config);
    Q_INIT_RESOURCE(qml);
    RichTextView::registerQmlType();
    QQuickView window;
    QQmlComponent component(window.engine());
    component.setData(ViewQml, QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    window.setContent(QUrl(), &component, root);
    auto* view = root->findChild<RichTextView*>(QStringLiteral("answer"));
    window.show();
    window.grabWindow();

    const QString text = BenchAnswers::answer(kind, std::max(1, from + steps * stepChars));
    StreamingMarkdownRenderer renderer;
    if (from > 0) {
        view->setHtml(renderer.render(text.left(from)));
        window.grabWindow();
    }
    const StepTimes times = growSteps(text, from, steps, stepChars, renderer, view, window);
    if (steps > 0)
        std::printf("%s from %d, %d steps of %d characters: %.3f ms per step, worst %.2f ms, "
                    "%d over 16 ms\n",
                    qPrintable(kind), from, steps, stepChars, times.totalMs / steps, times.worstMs,
                    times.slowSteps);
    return 0;
}
