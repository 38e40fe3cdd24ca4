#pragma once

#include <qcoro/qcorotask.h>

class UpdateProgress;

// What the update service shows: the offer of a newer version and the download's progress. The
// window layer implements it; the service itself never touches a widget.
class UpdatePresenter
{
public:
    virtual ~UpdatePresenter() = default;

    // Shows the offer and answers true when it was closed with "Update Now", false when it was
    // left ("Later", the close icon, a click outside). A mandatory offer offers only "Update Now".
    virtual QCoro::Task<bool> showUpdateDialog(bool forceUpdate) = 0;
    // Shows the progress dialog bound to `progress` (alive until closeDownloadingPopup) and returns
    // at once.
    virtual void showDownloadingPopup(UpdateProgress* progress) = 0;
    // Closes the progress dialog if it is open.
    virtual void closeDownloadingPopup() = 0;
};
