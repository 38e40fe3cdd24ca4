/*
 * Builds a two-button question on a dimmed panel and offers it as an awaitable yes or no. The
 * buttons end the dialog through `accept` and `reject`, and `ask` turns that result into a bool
 * once the dialog has finished.
 */
#include "gui/widgets/confirm_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& confirmText)
    : DimmedDialog(parent, qMax(320, Scaler::w(420))), m_cancel(new QPushButton(QStringLiteral("Cancel"))),
      m_confirm(new QPushButton(confirmText))
{
    setObjectName(QStringLiteral("confirmDialog"));
    QLabel* heading = textLabel(title, 18, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("titleLabel"));
    QLabel* line = textLabel(text, 14, QFont::Normal, palette::blueGrey);
    line->setObjectName(QStringLiteral("textLabel"));
    line->setWordWrap(true);
    panelLayout()->addWidget(heading);
    panelLayout()->addWidget(line);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setProperty("variant", QStringLiteral("danger"));
    QFont bold = m_confirm->font();
    bold.setBold(true);
    m_confirm->setFont(bold);
    // Push buttons in a QDialog are auto-default, so Enter could press one. With this off for
    // both, Enter alone does not confirm the question.
    m_confirm->setDefault(false);
    m_confirm->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // The buttons were created without a parent; adding this row to the panel's layout gives them
    // one, which then owns them.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    panelLayout()->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& text,
                                     const QString& confirmText)
{
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(parent, title, text, confirmText);
    // Closing deletes the dialog, so after the wait the answer comes from the awaited result and
    // the dialog is not touched again.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int answer = co_await AwaitedDialog::open(dialog);
    co_return answer == QDialog::Accepted;
}
