/*
 * Builds the ordered list of named pushes that a synchronisation pass works through, pairing a
 * family's name with the static function that sends its rows. No push starts while the list is
 * built: an entry holds a callable, and its work begins when the pass calls `run`.
 */
#include "core/sync/sync_steps.h"

#include "core/sync/barcode_sync.h"
#include "core/sync/cash_transaction_sync.h"
#include "core/sync/category_sync.h"
#include "core/sync/customer_sync.h"
#include "core/sync/digital_banking_sync.h"
#include "core/sync/employee_sync.h"
#include "core/sync/order_sync.h"
#include "core/sync/product_sync.h"
#include "core/sync/purchase_sync.h"
#include "core/sync/service_module_sync.h"
#include "core/sync/settings_sync.h"
#include "core/sync/shift_sync.h"
#include "core/sync/supplier_sync.h"
#include "core/sync/user_sync.h"

QList<SyncStep> SyncSteps::standard()
{
    // The manager runs the entries from top to bottom, so moving a line changes the pass. Digital
    // banking and the service module supply two entries apiece, so when the first push of such a
    // pair fails, the second still runs.
    return {
        {QStringLiteral("products"), &ProductSync::push},
        {QStringLiteral("categories"), &CategorySync::push},
        {QStringLiteral("customers"), &CustomerSync::push},
        {QStringLiteral("suppliers"), &SupplierSync::push},
        {QStringLiteral("employees"), &EmployeeSync::push},
        {QStringLiteral("purchases"), &PurchaseSync::push},
        {QStringLiteral("orders"), &OrderSync::push},
        {QStringLiteral("shifts"), &ShiftSync::push},
        {QStringLiteral("barcodes"), &BarcodeSync::push},
        {QStringLiteral("cash transactions"), &CashTransactionSync::push},
        {QStringLiteral("digital accounts"), &DigitalBankingSync::pushAccounts},
        {QStringLiteral("digital transactions"), &DigitalBankingSync::pushTransactions},
        {QStringLiteral("sims"), &ServiceModuleSync::pushSims},
        {QStringLiteral("sim packages"), &ServiceModuleSync::pushPackages},
        {QStringLiteral("users"), &UserSync::push},
        {QStringLiteral("settings"), &SettingsSync::push},
    };
}
