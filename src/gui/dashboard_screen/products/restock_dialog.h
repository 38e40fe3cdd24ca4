#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <optional>

class QLineEdit;
class QPushButton;

// Asks how many units to add to a product's stock: the product's name, its current stock and an
// "Add Quantity" field, with "Cancel" and "Update Stock". A quantity that is not a whole number
// above 0 is refused with a warning and the dialog stays; an accepted one is handed to the screen,
// which closes the dialog once the stock is written.
class RestockDialog : public DimmedDialog
{
    Q_OBJECT

public:
    RestockDialog(QWidget* parent, const QString& productName, int currentStock);

    QLineEdit* quantityField() const { return m_quantity; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }

    // The field's text as a quantity to add: a whole number above 0, white space around it
    // ignored; none for anything else.
    static std::optional<int> quantityOf(const QString& text);

Q_SIGNALS:
    // "Update Stock" was pressed with a valid quantity.
    void quantityChosen(int quantity);

protected:
    void barrierClicked() override { reject(); }

private:
    void submit();

    QLineEdit* m_quantity;
    QPushButton* m_update;
    QPushButton* m_cancel;
    QPushButton* m_close;
};
