#pragma once

#include <QFrame>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class Spinner;

// The square box of the business section that shows the logo: "No Logo" without one, the image
// from a file or a web address fitted inside, "Logo not found" for a missing file, "Logo load
// failed" when it cannot be shown, and a progress ring while it loads or while a pick is processed.
class LogoPreview : public QFrame
{
    Q_OBJECT

public:
    explicit LogoPreview(QWidget* parent = nullptr);

    // Shows the logo at `path`; nothing is done when the path is already shown.
    void setPath(const std::optional<QString>& path);
    // A ring in place of the logo, while a picked logo is processed.
    void setBusy(bool busy);

    // The text shown in place of an image, empty while an image or the ring shows.
    QString message() const;
    bool showsImage() const;
    bool isBusy() const;

private:
    void showMessage(const QString& text);
    void showImage(const QImage& image);
    void showRing();
    void refresh();
    QCoro::Task<void> fetch(QString address, quint64 generation);

    std::optional<QString> m_path;
    bool m_busy = false;
    quint64 m_generation = 0;
    QLabel* m_text = nullptr;
    QLabel* m_image = nullptr;
    Spinner* m_spinner = nullptr;
    QImage m_shownImage;
};
