/*
 * Gives the intents in a form that code can walk through and print. The list decides which intents
 * AppActions::build makes an action for, and the switch turns a value into its text. Both repeat
 * the enum by hand, so a new intent has to be added to the enum, to both places here and to
 * AppActions::describe.
 */
#include "core/shortcuts/shortcut_intent.h"

const QList<ShortcutIntent>& allShortcutIntents()
{
    // Built once, on the first call, and then shared, so callers may keep the reference while the
    // program runs. An intent left out of this list would still compile but have no action in the
    // map.
    static const QList<ShortcutIntent> intents = {
        ShortcutIntent::ClearCartIntent,
        ShortcutIntent::NewSaleIntent,
        ShortcutIntent::SelectCustomerIntent,
        ShortcutIntent::SearchIntent,
        ShortcutIntent::CheckoutIntent,
        ShortcutIntent::ConfirmIntent,
        ShortcutIntent::RemoveLastItemIntent,
        ShortcutIntent::DeleteItemIntent,
        ShortcutIntent::OpenCalculatorIntent,
        ShortcutIntent::StartShiftIntent,
        ShortcutIntent::EasyLoadIntent,
        ShortcutIntent::PackageLoadIntent,
        ShortcutIntent::DigitalCashInIntent,
        ShortcutIntent::DigitalCashOutIntent,
        ShortcutIntent::BagServiceIntent,
        ShortcutIntent::DeliveryServiceIntent,
        ShortcutIntent::InstallationServiceIntent,
        ShortcutIntent::RepairServiceIntent,
    };
    return intents;
}

QString shortcutIntentName(ShortcutIntent intent)
{
    // With no default case, a compiler with switch warnings turned on can point out an enumerator
    // that has no name here.
    switch (intent) {
    case ShortcutIntent::ClearCartIntent:
        return QStringLiteral("ClearCartIntent");
    case ShortcutIntent::NewSaleIntent:
        return QStringLiteral("NewSaleIntent");
    case ShortcutIntent::SelectCustomerIntent:
        return QStringLiteral("SelectCustomerIntent");
    case ShortcutIntent::SearchIntent:
        return QStringLiteral("SearchIntent");
    case ShortcutIntent::CheckoutIntent:
        return QStringLiteral("CheckoutIntent");
    case ShortcutIntent::ConfirmIntent:
        return QStringLiteral("ConfirmIntent");
    case ShortcutIntent::RemoveLastItemIntent:
        return QStringLiteral("RemoveLastItemIntent");
    case ShortcutIntent::DeleteItemIntent:
        return QStringLiteral("DeleteItemIntent");
    case ShortcutIntent::OpenCalculatorIntent:
        return QStringLiteral("OpenCalculatorIntent");
    case ShortcutIntent::StartShiftIntent:
        return QStringLiteral("StartShiftIntent");
    case ShortcutIntent::EasyLoadIntent:
        return QStringLiteral("EasyLoadIntent");
    case ShortcutIntent::PackageLoadIntent:
        return QStringLiteral("PackageLoadIntent");
    case ShortcutIntent::DigitalCashInIntent:
        return QStringLiteral("DigitalCashInIntent");
    case ShortcutIntent::DigitalCashOutIntent:
        return QStringLiteral("DigitalCashOutIntent");
    case ShortcutIntent::BagServiceIntent:
        return QStringLiteral("BagServiceIntent");
    case ShortcutIntent::DeliveryServiceIntent:
        return QStringLiteral("DeliveryServiceIntent");
    case ShortcutIntent::InstallationServiceIntent:
        return QStringLiteral("InstallationServiceIntent");
    case ShortcutIntent::RepairServiceIntent:
        return QStringLiteral("RepairServiceIntent");
    }
    // A number cast to the enum without matching an enumerator gives a null string.
    return {};
}
