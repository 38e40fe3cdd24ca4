/*
 * Supplies the customer side of the shared register screen: the texts, the rights module and the
 * dialog rules, while the base class runs the table and the actions. look() is static, so the
 * constructor can call it before the base is built. The record holder comes from the application
 * context.
 */
#include "gui/dashboard_screen/customers/customers_screen.h"

CustomersScreen::CustomersScreen(AppContext& context, QWidget* parent)
    : PartyScreen(context, context.customers(), look(), parent)
{
    setObjectName(QStringLiteral("customersScreen"));
}

PartyScreenLook CustomersScreen::look()
{
    PartyScreenLook look;
    look.menuLabel = QStringLiteral("Customers");
    look.title = QStringLiteral("Customers");
    look.subtitle = QStringLiteral("Dashboard > Customers");
    look.addText = QStringLiteral("Add Customer");
    look.searchHint = QStringLiteral("Search customers...");
    look.emptyText = QStringLiteral("No customers found\nAdd a new customer to get started");
    look.totalText = QStringLiteral("Total Customers: ");
    look.codePrefix = QStringLiteral("CU");
    look.nameHeader = QStringLiteral("Customer");
    look.module = QStringLiteral("customers");
    look.confirmTitle = QStringLiteral("Delete Customer");
    look.confirmText = QStringLiteral("Are you sure you want to delete this customer?");
    look.deletedText = QStringLiteral("Customer deleted successfully");
    look.placeholderIcon = QStringLiteral("person");
    look.refusalsWarn = true;
    look.addRefusal = CustomerFamily::addRefusal();
    look.editRefusal = CustomerFamily::editRefusal();
    look.deleteRefusal = CustomerFamily::deleteRefusal();

    // One set of rules serves both dialogs: it is copied into the look for adding, then gets the
    // edit texts and is copied again. The name message and the trimming set here thus hold for
    // both.
    PartyDialog::Rules rules;
    rules.namesRequired = QStringLiteral("First name is required");
    rules.trim = PartyDialog::Trim::none;
    rules.title = QStringLiteral("Add Customer");
    rules.saveText = QStringLiteral("Add Customer");
    rules.savedText = QStringLiteral("Customer added successfully!");
    look.addRules = rules;
    rules.title = QStringLiteral("Edit Customer");
    rules.saveText = QStringLiteral("Update Customer");
    rules.savedText = QStringLiteral("Customer updated successfully!");
    look.editRules = rules;
    return look;
}
