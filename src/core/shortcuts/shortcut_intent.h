#pragma once

#include <QList>
#include <QString>

// What a key combination asks for. Each intent has one action (AppActions); two combinations may
// name the same intent (F10 and Ctrl+Enter both check out).
enum class ShortcutIntent {
    ClearCartIntent,
    NewSaleIntent,
    SelectCustomerIntent,
    SearchIntent,
    CheckoutIntent,
    ConfirmIntent,
    RemoveLastItemIntent,
    DeleteItemIntent,
    OpenCalculatorIntent,
    StartShiftIntent,
    EasyLoadIntent,
    PackageLoadIntent,
    DigitalCashInIntent,
    DigitalCashOutIntent,
    BagServiceIntent,
    DeliveryServiceIntent,
    InstallationServiceIntent,
    RepairServiceIntent,
};

// Every intent in declaration order (eighteen).
const QList<ShortcutIntent>& allShortcutIntents();
// The intent's name, e.g. "ClearCartIntent".
QString shortcutIntentName(ShortcutIntent intent);
