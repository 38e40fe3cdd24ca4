/*
 * Fits the shared party screen to suppliers: the constructor hands the supplier holder and the
 * look built here to PartyScreen, and the differences lie in texts, flags and dialog rules instead
 * of overridden methods.
 */
#include "gui/dashboard_screen/suppliers/suppliers_screen.h"

// look() has to stay static, because it is called for the base class's argument, before any part
// of this object has been constructed.
SuppliersScreen::SuppliersScreen(AppContext& context, QWidget* parent)
    : PartyScreen(context, context.suppliers(), look(), parent)
{
    setObjectName(QStringLiteral("suppliersScreen"));
}

PartyScreenLook SuppliersScreen::look()
{
    PartyScreenLook look;
    look.menuLabel = QStringLiteral("Suppliers");
    look.title = QStringLiteral("Suppliers");
    look.subtitle = QStringLiteral("Dashboard > Suppliers");
    look.addText = QStringLiteral("Add Supplier");
    look.searchHint = QStringLiteral("Search");
    look.emptyText = QStringLiteral("No suppliers found");
    look.totalText = QStringLiteral("Total Suppliers: ");
    look.codePrefix = QStringLiteral("SU");
    look.nameHeader = QStringLiteral("Supplier");
    look.module = QStringLiteral("suppliers");
    look.confirmTitle = QStringLiteral("Delete Supplier");
    look.confirmText = QStringLiteral("Are you sure you want to delete this supplier?");
    look.deletedText = QStringLiteral("Supplier deleted successfully");
    look.placeholderIcon = QStringLiteral("store");
    look.countryColumn = false;
    look.pictureMustExist = true;
    look.refusalsWarn = false;
    look.addRefusal = SupplierFamily::addRefusal();
    look.editRefusal = SupplierFamily::editRefusal();
    look.deleteRefusal = SupplierFamily::deleteRefusal();

    PartyDialog::Rules rules;
    rules.namesRequired = QStringLiteral("First name and last name are required");
    rules.lastNameRequired = true;
    rules.trim = PartyDialog::Trim::names;
    rules.title = QStringLiteral("Add Supplier");
    rules.saveText = QStringLiteral("Add Supplier");
    rules.savedText = QStringLiteral("Supplier added successfully!");
    // This stores a copy, so the changes made to `rules` below reach only the edit dialog. What
    // isn't reassigned carries over: editing also requires both names, with the same message. A
    // rule meant for both dialogs belongs above this line.
    look.addRules = rules;
    rules.trim = PartyDialog::Trim::all;
    rules.hints = false;
    rules.title = QStringLiteral("Edit Supplier");
    rules.saveText = QStringLiteral("Update Supplier");
    rules.savedText = QStringLiteral("Supplier updated successfully!");
    look.editRules = rules;
    return look;
}
