/*
 * Converts a growing answer and its reasoning to HTML. update() keeps the latest whole texts, and
 * applyPending() renders what changed through the two streaming renderers and emits shown(),
 * either at once or when the single-shot frame timer fires. finish() hands copies of the final
 * texts to a one-thread pool, and the whole conversion comes back on this object's thread through
 * deliver(). answerNumber, raised by reset(), ties each result to its answer.
 */
#include "chat/conversation/answerstream.h"

#include "chat/markdown/markdownrenderer.h"
#include "platform/threadcputime.h"

#include <QCoreApplication>
#include <QEvent>

AnswerStream::AnswerStream(QObject* parent)
    : QObject(parent)
{
    // One thread, so whole conversions run one at a time, in the order finish() asked for them.
    worker.setMaxThreadCount(1);
    clock.start();
    frameTimer.setSingleShot(true);
    // When nothing became pending during the interval, the timer is not restarted, so the next
    // update() finds it inactive and is shown at once.
    connect(&frameTimer, &QTimer::timeout, this, [this] {
        if (contentPending || reasoningPending) {
            applyPending();
            startFrameTimer();
        }
    });
}

AnswerStream::~AnswerStream()
{
    // The job posts to this object, so it must have ended before the object goes.
    worker.waitForDone();
}

void AnswerStream::reset()
{
    answerRenderer.reset();
    reasoningRenderer.reset();
    content.clear();
    reasoning.clear();
    shownLength = 0;
    contentPending = reasoningPending = false;
    frameTimer.stop();
    pace.reset();
    finishing = false;
    // A whole conversion still in flight carries the old number, so deliver() drops its result.
    ++answerNumber;
}

void AnswerStream::update(const QString& newContent, const QString& newReasoning)
{
    // Empty content replaces the reasoning, and empty reasoning replaces the content, so an event
    // with both empty clears both texts, while one with both set changes neither.
    if (newContent.isEmpty()) {
        reasoning = newReasoning;
        reasoningPending = true;
    }
    if (newReasoning.isEmpty()) {
        content = newContent;
        contentPending = true;
    }
    // For example, if the texts total 250 characters and 200 were last shown, pace decides whether
    // these 50 are worth showing before the timer fires.
    if (frameTimer.isActive()
        && !pace.isDueEarly(content.size() + reasoning.size() - shownLength, clock.nsecsElapsed()))
        return;
    applyPending();
    startFrameTimer();
}

// Each event carries the whole text so far; only its unfinished end is converted anew.
void AnswerStream::applyPending()
{
    const bool hasContent = contentPending;
    const bool hasReasoning = reasoningPending;
    contentPending = reasoningPending = false;
    shownLength = content.size() + reasoning.size();
    const QString contentHtml =
        hasContent && !content.isEmpty() ? answerRenderer.render(content) : QString();
    const QString reasoningHtml =
        hasReasoning && !reasoning.isEmpty() ? reasoningRenderer.render(reasoning) : QString();
    emit shown(hasContent, contentHtml, hasReasoning, reasoningHtml);
}

void AnswerStream::startFrameTimer()
{
    frameTimer.start(pace.intervalAfterUpdate(ThreadCpuTime::nanoseconds(), clock.nsecsElapsed()));
}

void AnswerStream::showNow()
{
    frameTimer.stop();
    if (contentPending || reasoningPending)
        applyPending();
}

void AnswerStream::finish()
{
    showNow();
    // Set before the job starts, so deliver() accepts its result unless reset() comes first.
    finishing = true;
    convert(answerNumber, content, reasoning);
}

bool AnswerStream::isFinishing() const
{
    return finishing;
}

void AnswerStream::convert(quint64 answer, const QString& finalContent,
                           const QString& finalReasoning)
{
    // The lambda holds its own copies of the texts, so later calls to update() or reset() do not
    // change what is converted.
    worker.start([this, answer, finalContent, finalReasoning] {
        const QString contentHtml = MarkdownRenderer::toHtml(finalContent);
        const QString reasoningHtml = MarkdownRenderer::toHtml(finalReasoning);
        // Runs on this object's thread; dropped with the object if it is gone by then (the
        // destructor waits for this job, so the object is alive while it posts).
        QMetaObject::invokeMethod(
            this,
            [this, answer, contentHtml, reasoningHtml] {
                deliver(answer, contentHtml, reasoningHtml);
            },
            Qt::QueuedConnection);
    });
}

void AnswerStream::deliver(quint64 answer, const QString& contentHtml, const QString& reasoningHtml)
{
    // reset() clears finishing and raises answerNumber, so a result of an earlier answer fails one
    // check or the other.
    if (!finishing || answer != answerNumber)
        return;
    finishing = false;
    emit finished(contentHtml, reasoningHtml);
}

void AnswerStream::flush()
{
    if (!finishing)
        return;
    worker.waitForDone();
    // The queued deliver() waits as a MetaCall event, and sending those now runs it before flush()
    // returns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
