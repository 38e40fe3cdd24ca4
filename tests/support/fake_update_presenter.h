#pragma once

#include "core/services/update_presenter.h"

#include <QList>
#include <QObject>
#include <QPointer>

class UpdateProgress;

// Stands in for the update dialogs: answers each offer as told (at once, or when the test says so)
// and records the offers and what the progress dialog would have shown.
class FakeUpdatePresenter : public QObject, public UpdatePresenter
{
    Q_OBJECT

public:
    // The answer given at once to every offer (false unless set).
    void setAnswer(bool accepted) { m_answer = accepted; }
    // Offers wait for answer().
    void hold() { m_held = true; }
    void answer(bool accepted);

    QCoro::Task<bool> showUpdateDialog(bool forceUpdate) override;
    void showDownloadingPopup(UpdateProgress* progress) override;
    void closeDownloadingPopup() override;

    // The force flag of each offer shown, in order.
    QList<bool> offers() const { return m_offers; }
    int popupsShown() const { return m_popupsShown; }
    bool isPopupOpen() const { return m_popupOpen; }
    // Every value the bound progress took, and its value when the popup closed.
    QList<double> progressValues() const { return m_progressValues; }
    double progressAtClose() const { return m_progressAtClose; }
    double currentProgress() const;

Q_SIGNALS:
    void answered(bool accepted);

private:
    bool m_answer = false;
    bool m_held = false;
    QList<bool> m_offers;
    int m_popupsShown = 0;
    bool m_popupOpen = false;
    QPointer<UpdateProgress> m_progress;
    QList<double> m_progressValues;
    double m_progressAtClose = -1.0;
};
