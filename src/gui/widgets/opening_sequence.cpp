/*
 * Runs a screen's loading steps as one coroutine and delays actions by timer, checking through a
 * `QPointer` before each step or action that the screen still exists and is visible.
 */
#include "gui/widgets/opening_sequence.h"

#include "core/logging.h"
#include "gui/widgets/management_frame.h"

#include <QTimer>

#include <exception>

void OpeningSequence::afterFirstFrame(ManagementFrame* frame, QList<Step> steps)
{
    frame->onFirstFrame([screen = QPointer<QWidget>(frame), steps = std::move(steps)] { run(screen, steps); });
}

// Both parameters are taken by value, so the coroutine keeps its own copies while a step is
// suspended, even if the calling lambda is gone.
QCoro::Task<void> OpeningSequence::run(QPointer<QWidget> screen, QList<Step> steps)
{
    for (const Step& step : steps) {
        if (!stillOpen(screen))
            co_return;
        try {
            co_await step();
        } catch (const std::exception& error) {
            qCWarning(lcUi).noquote() << "⚠️ Opening step failed:" << error.what();
            co_return;
        }
    }
}

void OpeningSequence::laterIfOpen(QWidget* screen, std::function<void()> action, int delayMs)
{
    QTimer::singleShot(delayMs, screen, [screen = QPointer<QWidget>(screen), action = std::move(action)] {
        if (stillOpen(screen))
            action();
    });
}
