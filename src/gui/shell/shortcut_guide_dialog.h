#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <QList>
#include <QString>

#include <utility>

class QPushButton;
class QToolButton;

// The list of keyboard shortcuts for the cashier, opened from the point-of-sale header's profile
// menu: a title with a round close control, eighteen cells of a key and what it does in three
// columns, and a "Close" button. Either control, Escape or a click beside the panel closes it.
class ShortcutGuideDialog : public DimmedDialog
{
    Q_OBJECT

public:
    static constexpr double widthUnits = 600;
    // The panel's width in pixels: 600 design units, but never so narrow that the labels, which stop
    // shrinking at 11 px, no longer fit their cells.
    static int panelWidth();
    // A cell is this many times as wide as high.
    static constexpr double cellAspect = 3.2;

    explicit ShortcutGuideDialog(QWidget* parent = nullptr);

    // The cells' key and label, in grid order (Escape is not listed).
    static const QList<std::pair<QString, QString>>& entries();

    QToolButton* closeControl() const { return m_closeControl; }
    QPushButton* closeButton() const { return m_closeButton; }

protected:
    void barrierClicked() override;

private:
    QToolButton* m_closeControl = nullptr;
    QPushButton* m_closeButton = nullptr;
};
