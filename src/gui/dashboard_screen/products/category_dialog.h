#pragma once

#include "core/models/category.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class CategoryProvider;
class QLineEdit;
class QPushButton;
class SwitchButton;

// Adds a category, or edits one: the name (kept as typed) and the active switch. The confirm button
// saves through the category holder; the dialog closes only when the holder stored the category,
// and stays open with an error toast otherwise. Cancel and the close button store nothing.
class CategoryDialog : public DimmedDialog
{
    Q_OBJECT

public:
    // `editing` is the category to change; none adds a new one.
    CategoryDialog(QWidget* parent, CategoryProvider& categories, std::optional<Category> editing = std::nullopt);

    QLineEdit* nameField() const { return m_name; }
    SwitchButton* statusSwitch() const { return m_status; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }

    // Runs the save of the confirm button.
    QCoro::Task<void> save();

private:
    CategoryProvider& m_categories;
    std::optional<Category> m_editing;
    QLineEdit* m_name = nullptr;
    SwitchButton* m_status = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
