#pragma once

#include "gui/widgets/dimmed_dialog.h"

class QLabel;

// A dialog that only tells the user to wait: a spinner and a line of text. Neither a click on the
// barrier nor Escape closes it; the work that opened it closes it when done.
class BusyDialog : public DimmedDialog
{
    Q_OBJECT

public:
    BusyDialog(QWidget* parent, const QString& text);

    QLabel* textLabel() const { return m_text; }

    // Opens a busy dialog over `parent` (window-modal, never a nested loop); it deletes itself when
    // closed.
    static BusyDialog* showOver(QWidget* parent, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text;
};
