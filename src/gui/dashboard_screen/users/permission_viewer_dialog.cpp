/*
 * Shows a user's rights read-only, laid out once in the constructor from the rows handed in. An
 * owner, or a user without rows, gets a sentence in place of the chips. Callers go through
 * present(), which creates the dialog and suspends until it has been closed.
 */
#include "gui/dashboard_screen/users/permission_viewer_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Granted and refused chips have the same fixed size, so the four letters line up in columns from
// row to row.
QLabel* chip(const QString& letter, bool granted)
{
    QLabel* label = textLabel(letter, 12, QFont::Bold, granted ? palette::white : palette::greyText);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(24, 24);
    label->setObjectName(granted ? QStringLiteral("grantedChip") : QStringLiteral("refusedChip"));
    label->setStyleSheet(QStringLiteral("border-radius: 4px; background-color: %1;")
                             .arg(granted ? palette::css(palette::success) : palette::css(palette::greyLight)));
    return label;
}

} // namespace

PermissionViewerDialog::PermissionViewerDialog(QWidget* parent, const User& user, const QList<UserPermission>& rows)
    : DimmedDialog(parent, qMax(360, Scaler::w(500))), m_close(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("permissionViewer"));
    const bool owner = user.isOwner();
    QLabel* title = textLabel(owner ? QStringLiteral("Owner Access") : QStringLiteral("User Permissions"), 18,
                              QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    panelLayout()->addWidget(title);
    // The owner test comes first: an owner's rows are ignored if present, and an owner without
    // rows is not told "No permissions assigned".
    if (owner || rows.isEmpty()) {
        QLabel* text = textLabel(owner ? QStringLiteral("Owner has full access to all modules and actions.")
                                       : QStringLiteral("No permissions assigned"),
                                 14, QFont::Normal, palette::blueGrey);
        text->setObjectName(QStringLiteral("textLabel"));
        text->setWordWrap(true);
        panelLayout()->addWidget(text);
    } else {
        for (const UserPermission& row : rows) {
            auto* line = new QHBoxLayout;
            QLabel* module = textLabel(row.module.toUpper(), 13, QFont::DemiBold, palette::blueGrey);
            module->setObjectName(QStringLiteral("moduleLabel"));
            // The stretch gives the spare width to the module name and pushes the chips to the
            // right edge.
            line->addWidget(module, 1);
            line->addWidget(chip(QStringLiteral("V"), row.canView));
            line->addWidget(chip(QStringLiteral("A"), row.canAdd));
            line->addWidget(chip(QStringLiteral("E"), row.canEdit));
            line->addWidget(chip(QStringLiteral("D"), row.canDelete));
            panelLayout()->addLayout(line);
        }
    }
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAutoDefault(false);
    addButtonRow({m_close});
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// The user and rows are taken by value, so the coroutine owns them whatever the caller does with
// its own.
QCoro::Task<void> PermissionViewerDialog::present(QWidget* parent, User user, QList<UserPermission> rows)
{
    QPointer<PermissionViewerDialog> dialog = new PermissionViewerDialog(parent, user, rows);
    // Closing deletes the dialog, so it must not be used after the await below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto opening = AwaitedDialog::open(dialog);
    co_await std::move(opening);
}
