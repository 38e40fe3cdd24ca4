/*
 * Builds a waiting panel, a spinner beside a wrapping text, and swallows Escape. `showOver`
 * returns as soon as the dialog is open, leaving the caller to close it.
 */
#include "gui/widgets/busy_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// The width never drops below 280: at half scale 340 would give 170. The leading `::` picks the
// free function, which the member `textLabel` would otherwise hide.
BusyDialog::BusyDialog(QWidget* parent, const QString& text)
    : DimmedDialog(parent, qMax(280, Scaler::w(340))), m_text(::textLabel(text, 15, QFont::Medium, palette::darkTeal))
{
    setObjectName(QStringLiteral("busyDialog"));
    auto* spinner = new Spinner;
    spinner->setObjectName(QStringLiteral("busySpinner"));
    spinner->setColor(QColor(palette::accent));
    m_text->setObjectName(QStringLiteral("busyText"));
    m_text->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(Scaler::w(16));
    row->addWidget(spinner);
    row->addWidget(m_text, 1);
    panelLayout()->addLayout(row);
}

BusyDialog* BusyDialog::showOver(QWidget* parent, const QString& text)
{
    auto* dialog = new BusyDialog(parent, text);
    // The returned pointer dangles once the dialog has closed and been deleted, so callers must
    // not keep using it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void BusyDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog while the work it stands for goes on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DimmedDialog::keyPressEvent(event);
}
