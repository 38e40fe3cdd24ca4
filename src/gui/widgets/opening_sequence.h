#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class ManagementFrame;

// How a management screen opens and leaves on its own: its loading steps run after its first frame,
// one after the other and each awaited, and the sequence stops as soon as the screen is closed or no
// longer shown; a form that saved returns one second later, only if it is still open.
class OpeningSequence
{
public:
    using Step = std::function<QCoro::Task<void>()>;

    OpeningSequence() = delete;

    // Runs `steps` after `frame`'s first frame (see `ManagementFrame::onFirstFrame`).
    static void afterFirstFrame(ManagementFrame* frame, QList<Step> steps);
    // Runs `steps` now, in order, testing after each that `screen` is still open and shown. A step
    // that fails is logged and ends the sequence.
    static QCoro::Task<void> run(QPointer<QWidget> screen, QList<Step> steps);

    // Whether `screen` is still there and shown.
    static bool stillOpen(const QPointer<QWidget>& screen) { return screen && screen->isVisible(); }

    // Runs `action` `delayMs` later when `screen` is then still open; nothing once it is gone.
    static void laterIfOpen(QWidget* screen, std::function<void()> action, int delayMs = 1000);
};
