#include "sync/sync_steps.h"

#include "sync/barcode_sync.h"
#include "sync/cash_transaction_sync.h"
#include "sync/category_sync.h"
#include "sync/customer_sync.h"
#include "sync/digital_banking_sync.h"
#include "sync/employee_sync.h"
#include "sync/order_sync.h"
#include "sync/product_sync.h"
#include "sync/purchase_sync.h"
#include "sync/service_module_sync.h"
#include "sync/settings_sync.h"
#include "sync/shift_sync.h"
#include "sync/supplier_sync.h"
#include "sync/user_sync.h"

QList<SyncStep> SyncSteps::standard()
{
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
