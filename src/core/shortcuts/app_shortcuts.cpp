/*
 * Holds the fixed table from key combination to intent, built anew for each call.
 */
#include "core/shortcuts/app_shortcuts.h"

AppShortcuts::Map AppShortcuts::getShortcuts()
{
    using K = KeyCombination;
    using I = ShortcutIntent;
    // KeyCombination orders by key and then by the Control flag, so Enter and Ctrl+Enter are two
    // separate entries. A combination may stand here once only, since a map keeps a single intent
    // per key. The keypad's Enter is Qt::Key_Enter, which has no entry and so matches nothing.
    return {
        {K::single(Qt::Key_Escape), I::ClearCartIntent},
        {K::single(Qt::Key_F1), I::NewSaleIntent},
        {K::single(Qt::Key_F2), I::SelectCustomerIntent},
        {K::single(Qt::Key_F3), I::SearchIntent},
        {K::single(Qt::Key_F10), I::CheckoutIntent},
        {K::single(Qt::Key_Return), I::ConfirmIntent},
        {K::withControl(Qt::Key_Return), I::CheckoutIntent},
        {K::single(Qt::Key_Backspace), I::RemoveLastItemIntent},
        {K::single(Qt::Key_Delete), I::DeleteItemIntent},
        {K::withControl(Qt::Key_K), I::OpenCalculatorIntent},
        {K::withControl(Qt::Key_S), I::StartShiftIntent},
        {K::withControl(Qt::Key_1), I::EasyLoadIntent},
        {K::withControl(Qt::Key_2), I::PackageLoadIntent},
        {K::withControl(Qt::Key_3), I::DigitalCashInIntent},
        {K::withControl(Qt::Key_4), I::DigitalCashOutIntent},
        {K::withControl(Qt::Key_5), I::BagServiceIntent},
        {K::withControl(Qt::Key_6), I::DeliveryServiceIntent},
        {K::withControl(Qt::Key_7), I::InstallationServiceIntent},
        {K::withControl(Qt::Key_8), I::RepairServiceIntent},
    };
}
