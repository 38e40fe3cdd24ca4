/*
 * Builds the table that turns an intent into something that can be run. For each listed intent it
 * joins a fixed key text and label with the callback the caller supplied, and returns the ready
 * actions as a map. The texts are display strings; which keys really ask for an intent is settled
 * by AppShortcuts::getShortcuts.
 */
#include "core/shortcuts/app_actions.h"

// The key text is written by hand apart from the real bindings, so a changed key needs an edit in
// AppShortcuts::getShortcuts as well. Two combinations of one intent share one text, as in "F10 /
// Ctrl+Enter".
std::pair<QString, QString> AppActions::describe(ShortcutIntent intent)
{
    switch (intent) {
    case ShortcutIntent::ClearCartIntent:
        return {QStringLiteral("ESC"), QStringLiteral("Clear All Items")};
    case ShortcutIntent::NewSaleIntent:
        return {QStringLiteral("F1"), QStringLiteral("New Sale")};
    case ShortcutIntent::SelectCustomerIntent:
        return {QStringLiteral("F2"), QStringLiteral("Select Customer")};
    case ShortcutIntent::SearchIntent:
        return {QStringLiteral("F3"), QStringLiteral("Focus Search")};
    case ShortcutIntent::CheckoutIntent:
        return {QStringLiteral("F10 / Ctrl+Enter"), QStringLiteral("Checkout")};
    case ShortcutIntent::ConfirmIntent:
        return {QStringLiteral("Enter"), QStringLiteral("Confirm / Add Item")};
    case ShortcutIntent::RemoveLastItemIntent:
        return {QStringLiteral("Backspace"), QStringLiteral("Remove Last Item")};
    case ShortcutIntent::DeleteItemIntent:
        return {QStringLiteral("Delete"), QStringLiteral("Remove Selected Item")};
    case ShortcutIntent::OpenCalculatorIntent:
        return {QStringLiteral("Ctrl+K"), QStringLiteral("Open Calculator")};
    case ShortcutIntent::StartShiftIntent:
        return {QStringLiteral("Ctrl+S"), QStringLiteral("Start Shift")};
    case ShortcutIntent::EasyLoadIntent:
        return {QStringLiteral("Ctrl+1"), QStringLiteral("Easy Load")};
    case ShortcutIntent::PackageLoadIntent:
        return {QStringLiteral("Ctrl+2"), QStringLiteral("Package Load")};
    case ShortcutIntent::DigitalCashInIntent:
        return {QStringLiteral("Ctrl+3"), QStringLiteral("Digital Cash In")};
    case ShortcutIntent::DigitalCashOutIntent:
        return {QStringLiteral("Ctrl+4"), QStringLiteral("Digital Cash Out")};
    case ShortcutIntent::BagServiceIntent:
        return {QStringLiteral("Ctrl+5"), QStringLiteral("Bag Service")};
    case ShortcutIntent::DeliveryServiceIntent:
        return {QStringLiteral("Ctrl+6"), QStringLiteral("Delivery Service")};
    case ShortcutIntent::InstallationServiceIntent:
        return {QStringLiteral("Ctrl+7"), QStringLiteral("Installation Service")};
    case ShortcutIntent::RepairServiceIntent:
        return {QStringLiteral("Ctrl+8"), QStringLiteral("Repair Service")};
    }
    // Reached only by a value outside the enum, which gets two empty strings.
    return {};
}

AppActions::Map AppActions::build(const Callbacks& callbacks)
{
    Map actions;
    for (ShortcutIntent intent : allShortcutIntents()) {
        const auto [keyText, label] = describe(intent);
        const auto callback = callbacks.find(intent);
        // A missing callback becomes an empty function, which ShortcutAction::invoke tests before
        // calling, so the map has an entry even for an intent that nobody wired up.
        actions.emplace(intent,
                        ShortcutAction(keyText, label, callback != callbacks.end() ? callback->second : nullptr));
    }
    return actions;
}
