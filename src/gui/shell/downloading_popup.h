#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class UpdateProgress;

// The download's progress: a bar and the share in per cent, following the progress value. The
// user cannot close it; the update service closes it through dismiss().
class DownloadingPopup : public DimmedDialog
{
    Q_OBJECT

public:
    DownloadingPopup(UpdateProgress* progress, QWidget* parent);

    QString percentText() const;
    int barValue() const;
    void dismiss();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    QPointer<UpdateProgress> m_progress;
    QProgressBar* m_bar;
    QLabel* m_percent;
};
