#pragma once

#include "gui/widgets/dimmed_dialog.h"
#include "gui/widgets/table_badge.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QPushButton;

// A record shown whole: its picture (or avatar) and name at the top, its badges, then one
// "label: value" row per field, and "Close". Any way of leaving it only closes it.
class DetailsDialog : public DimmedDialog
{
    Q_OBJECT

public:
    struct Content
    {
        QString title;
        // The picture's file; empty shows the placeholder icon.
        QString picturePath;
        bool roundPicture = false;
        QString placeholderIcon = QStringLiteral("person");
        QList<TableBadge> badges;
        QList<QPair<QString, QString>> rows;
    };

    DetailsDialog(QWidget* parent, Content content);

    QPushButton* closeButton() const { return m_close; }
    // The value shown for `label`, empty when there is no such row.
    QString valueOf(const QString& label) const;

    // Opens the dialog (window-modal, never a nested loop) and completes when it is closed.
    static QCoro::Task<void> present(QWidget* parent, Content content);

protected:
    void barrierClicked() override { reject(); }

private:
    Content m_content;
    QPushButton* m_close;
};
