#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

class QDialog;

// Shows a dialog window-modally with `open()` and lets a coroutine wait for its answer, so the
// event loop of the application keeps running (never a nested `exec()`). The answer is the
// dialog's result; a dialog that disappears unanswered (its window closed) counts as rejected.
class AwaitedDialog : public QObject
{
    Q_OBJECT

public:
    // Opens `dialog` and completes with its result (`QDialog::Accepted` or `QDialog::Rejected`).
    static QCoro::Task<int> open(QDialog* dialog);
    // The same, then deletes the dialog (later, if it still exists).
    static QCoro::Task<int> openOnce(QDialog* dialog);

Q_SIGNALS:
    void answered(int result);

private:
    AwaitedDialog() = default;
};
