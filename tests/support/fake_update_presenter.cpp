/*
 * Records each update offer and mirrors the progress a popup would show, answering offers from a
 * preset or, when held, from a signal the test raises.
 */
#include "support/fake_update_presenter.h"

#include "core/services/update_progress.h"

#include <qcoro/qcorosignal.h>

void FakeUpdatePresenter::answer(bool accepted)
{
    Q_EMIT answered(accepted);
}

QCoro::Task<bool> FakeUpdatePresenter::showUpdateDialog(bool forceUpdate)
{
    m_offers << forceUpdate;
    if (!m_held)
        co_return bool(m_answer);
    auto waiting = qCoro(this, &FakeUpdatePresenter::answered);
    const std::optional<bool> accepted = co_await std::move(waiting);
    co_return accepted.value_or(false);
}

void FakeUpdatePresenter::showDownloadingPopup(UpdateProgress* progress)
{
    ++m_popupsShown;
    m_popupOpen = true;
    m_progress = progress;
    // The connection below only brings later changes, so the starting value is recorded here.
    m_progressValues << progress->value();
    connect(progress, &UpdateProgress::changed, this, [this](double value) { m_progressValues << value; });
}

void FakeUpdatePresenter::closeDownloadingPopup()
{
    if (!m_popupOpen)
        return;
    m_popupOpen = false;
    m_progressAtClose = currentProgress();
}

double FakeUpdatePresenter::currentProgress() const
{
    // The QPointer turns null once the progress object is deleted, and -1 then means no progress.
    return m_progress ? m_progress->value() : -1.0;
}
