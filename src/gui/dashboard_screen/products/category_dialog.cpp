/*
 * Runs the form that adds a category or edits an existing one. Whether m_editing holds a category
 * decides the texts, the starting values and which provider call save makes. The close and cancel
 * buttons reject the dialog, while the confirm button starts save, which checks the name, awaits
 * the provider and reports the result. The dialog is accepted only after a successful save; after
 * a failure it stays open with its input.
 */
#include "gui/dashboard_screen/products/category_dialog.h"

#include "core/app_notifier.h"
#include "core/platform/clock.h"
#include "core/providers/category_provider.h"
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/switch_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CategoryDialog::CategoryDialog(QWidget* parent, CategoryProvider& categories, std::optional<Category> editing)
    : DimmedDialog(parent, qMax(340, Scaler::w(460))), m_categories(categories), m_editing(std::move(editing))
{
    setObjectName(QStringLiteral("categoryDialog"));
    // Asks the member, because the parameter has already been moved from.
    const bool adding = !m_editing.has_value();

    panelLayout()->addLayout(catalogueParts::dialogHeading(
        adding ? QStringLiteral("Add Category") : QStringLiteral("Edit Category"), m_close));

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    m_name->setPlaceholderText(QStringLiteral("Enter category name"));
    panelLayout()->addWidget(new FormField(QStringLiteral("Category*"), m_name));

    auto* statusRow = new QHBoxLayout;
    auto* statusCaption = new QLabel(FormField::captionHtml(QStringLiteral("Status*")));
    statusCaption->setObjectName(QStringLiteral("statusCaption"));
    statusCaption->setTextFormat(Qt::RichText);
    statusRow->addWidget(statusCaption);
    m_status = new SwitchButton;
    m_status->setObjectName(QStringLiteral("statusSwitch"));
    // A new category starts switched on; when editing, the stored status replaces this below.
    m_status->setChecked(true);
    statusRow->addWidget(m_status);
    statusRow->addStretch(1);
    panelLayout()->addLayout(statusRow);
    if (m_editing) {
        m_name->setText(m_editing->name);
        m_status->setChecked(m_editing->status);
    }

    m_confirm = new QPushButton(adding ? QStringLiteral("Add Category") : QStringLiteral("Update Category"));
    panelLayout()->addLayout(catalogueParts::dialogButtons(m_cancel, m_confirm));

    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped and the coroutine runs on by itself, so save has to cope with
    // the dialog going away.
    connect(m_confirm, &QPushButton::clicked, this, [this] { save(); });
}

QCoro::Task<void> CategoryDialog::save()
{
    // Only a name of blanks is refused; the name is stored as typed, blanks included.
    const QString name = m_name->text();
    if (name.trimmed().isEmpty()) {
        AppNotifier::error(QStringLiteral("Category name is required"));
        co_return;
    }
    // The disabled button also marks a save in progress, so a further call ends here.
    if (!m_confirm->isEnabled())
        co_return;
    // The dialog may be destroyed during the await. The guard detects that, and the local provider
    // reference and `adding` stay usable afterwards without touching a member.
    QPointer<CategoryDialog> self(this);
    CategoryProvider& categories = m_categories;
    Category category;
    category.name = name;
    category.status = m_status->isChecked();
    // Written for edits too, whatever value the edited category had.
    category.isSynced = 0;
    const bool adding = !m_editing.has_value();
    // A second press while the first save runs would store the category twice.
    m_confirm->setEnabled(false);
    bool stored = false;
    if (adding) {
        category.createdOn = Clock::current().now();
        auto storing = categories.addCategory(category);
        stored = co_await std::move(storing);
    } else {
        // An edit keeps the id and creation time; only name, status and the sync mark are set
        // anew.
        category.id = m_editing->id;
        category.createdOn = m_editing->createdOn;
        auto updating = categories.updateCategory(category);
        stored = co_await std::move(updating);
    }
    // Reported before the guard is checked, so the user learns the result even if the dialog is
    // gone.
    if (stored)
        AppNotifier::success(adding ? QStringLiteral("Category added successfully")
                                    : QStringLiteral("Category updated successfully"));
    else
        AppNotifier::error(
            categories.error().value_or(adding ? QStringLiteral("Add failed") : QStringLiteral("Update failed")));
    if (!self)
        co_return;
    // Members are used again only from here on. Enabling the button lets the user retry after a
    // failure.
    m_confirm->setEnabled(true);
    if (stored)
        accept();
}
