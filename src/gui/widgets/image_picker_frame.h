#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// A form's picture: a framed preview with "Choose Image" (and "Remove" once there is one). The
// file is picked through `FilePicker::shared()` and handed to the picture store, which keeps its
// own copy; the frame then holds the copy's path, so the form never keeps a path into the user's
// folders. Without a store the picked path is kept as it is.
class ImagePickerFrame : public QWidget
{
    Q_OBJECT

public:
    // Copies a picked file where the application keeps pictures and answers the copy's path, or
    // none when it could not.
    using PictureStore = std::function<QCoro::Task<std::optional<QString>>(const QString& picked)>;

    explicit ImagePickerFrame(QWidget* parent = nullptr);

    void setPictureStore(PictureStore store) { m_store = std::move(store); }

    QString path() const { return m_path; }
    // Shows the picture of `path` (an empty path: none).
    void setPath(const QString& path);

    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* removeButton() const { return m_remove; }
    bool isBusy() const { return m_busy; }

    // Picks a file and stores it; what "Choose Image" runs.
    QCoro::Task<void> choose();

Q_SIGNALS:
    void pathChanged(const QString& path);
    // The store could not keep the picked file; the previous picture stays.
    void storeFailed(const QString& picked);

private:
    QWidget* m_preview;
    QPushButton* m_choose;
    QPushButton* m_remove;
    QString m_path;
    PictureStore m_store;
    bool m_busy = false;
};
