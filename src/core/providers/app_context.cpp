/*
 * Builds the application's state holders on demand and hands out references to them. An accessor
 * creates its holder on the first call, as a QObject child of the context, and returns the same
 * object afterwards. Holders that need others get them through the accessors, so asking for
 * products also brings the users and barcodes into being. The constructor publishes the context
 * through one file-level pointer, which current() and find() read and the destructor withdraws.
 * Nothing here locks, so the accessors belong on one thread. loadSettingsForStoredUser needs no
 * context and works on the settings holder it is given.
 */
#include "core/providers/app_context.h"

#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/providers/barcode_provider.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/providers/category_provider.h"
#include "core/providers/employee_provider.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/providers/customer_provider.h"
#include "core/providers/dashboard_provider.h"
#include "core/providers/sales_dashboard_provider.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/network_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/purchase_provider.h"
#include "core/providers/session_manager.h"
#include "core/providers/settings_provider.h"
#include "core/providers/shift_provider.h"
#include "core/providers/supplier_provider.h"
#include "core/providers/user_provider.h"
#include "core/sync/sync_manager.h"
#include "core/sync/sync_steps.h"

namespace {

AppContext* g_current = nullptr;

} // namespace

AppContext::AppContext(SettingsProvider& settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    g_current = this;
}

AppContext::~AppContext()
{
    // Compared first because a context made later may already have taken the pointer; destroying
    // the older one must not unregister the newer.
    if (g_current == this)
        g_current = nullptr;
    // The child holders are deleted by the QObject destructor, after this body, so m_users is
    // still valid here. The session manager's pointer is withdrawn now, before it would dangle,
    // and only if it still refers to this context's holder.
    if (m_users && SessionManager::instance().userProvider() == m_users)
        SessionManager::instance().setUserProvider(nullptr);
}

AppContext& AppContext::current()
{
    // Having a context is a precondition, and the assertion is compiled out of release builds.
    // Code that may run before the context exists or after it is gone uses find() and tests for
    // null.
    Q_ASSERT_X(g_current, "AppContext::current", "no application context");
    return *g_current;
}

AppContext* AppContext::find()
{
    return g_current;
}

UserProvider& AppContext::users()
{
    if (!m_users) {
        m_users = new UserProvider(this);
        // Registered in the creating branch, so this happens once per context. Until something
        // calls users(), the session manager has no user holder from this context.
        SessionManager::instance().setUserProvider(m_users);
    }
    return *m_users;
}

CustomerProvider& AppContext::customers()
{
    if (!m_customers)
        m_customers = new CustomerProvider(users(), this);
    return *m_customers;
}

SupplierProvider& AppContext::suppliers()
{
    if (!m_suppliers)
        m_suppliers = new SupplierProvider(users(), this);
    return *m_suppliers;
}

PurchaseProvider& AppContext::purchases()
{
    if (!m_purchases)
        m_purchases = new PurchaseProvider(users(), this);
    return *m_purchases;
}

PosProvider& AppContext::pos()
{
    if (!m_pos)
        m_pos = new PosProvider(this);
    return *m_pos;
}

ShiftProvider& AppContext::shifts()
{
    if (!m_shifts)
        m_shifts = new ShiftProvider(this);
    return *m_shifts;
}

CashTransactionProvider& AppContext::cashTransactions()
{
    if (!m_cashTransactions)
        m_cashTransactions = new CashTransactionProvider(this);
    return *m_cashTransactions;
}

DashboardProvider& AppContext::dashboard()
{
    if (!m_dashboard)
        m_dashboard = new DashboardProvider(this);
    return *m_dashboard;
}

SalesDashboardProvider& AppContext::salesDashboard()
{
    if (!m_salesDashboard)
        m_salesDashboard = new SalesDashboardProvider(this);
    return *m_salesDashboard;
}

NetworkProvider& AppContext::network()
{
    if (!m_network)
        m_network = new NetworkProvider(this);
    return *m_network;
}

SyncManager& AppContext::syncManager()
{
    if (!m_syncManager)
        m_syncManager = new SyncManager(SyncSteps::standard(), this);
    return *m_syncManager;
}

CategoryProvider& AppContext::categories()
{
    if (!m_categories)
        m_categories = new CategoryProvider(users(), this);
    return *m_categories;
}

BarcodeProvider& AppContext::barcodes()
{
    if (!m_barcodes) {
        // Calling users() here creates and registers the user holder if nothing has asked for it
        // yet.
        m_barcodes = new BarcodeProvider(m_settings, users(), this);
        // The barcode holder is the connection's receiver, so Qt drops the connection when that
        // holder is destroyed and the lambda cannot run on a deleted one.
        connect(&m_settings, &SettingsProvider::changed, m_barcodes,
                [this] { m_barcodes->updateSettings(m_settings); });
    }
    return *m_barcodes;
}

ProductProvider& AppContext::products()
{
    // The order in which the arguments are evaluated does not matter: barcodes() itself calls
    // users(), so the user holder is in place before the barcode holder either way.
    if (!m_products)
        m_products = new ProductProvider(m_settings, barcodes(), users(), this);
    return *m_products;
}

LowStockProvider& AppContext::lowStock()
{
    if (!m_lowStock)
        m_lowStock = new LowStockProvider(this);
    return *m_lowStock;
}

EmployeeProvider& AppContext::employees()
{
    if (!m_employees)
        m_employees = new EmployeeProvider(users(), this);
    return *m_employees;
}

DigitalBankingProvider& AppContext::digitalBanking()
{
    if (!m_digitalBanking)
        m_digitalBanking = new DigitalBankingProvider(users(), this);
    return *m_digitalBanking;
}

ServiceModuleProvider& AppContext::serviceModule()
{
    if (!m_serviceModule)
        m_serviceModule = new ServiceModuleProvider(users(), this);
    return *m_serviceModule;
}

QCoro::Task<void> AppContext::loadSettingsForStoredUser(SettingsProvider& settings)
{
    // An optional: no stored id ends the task before the settings are touched, while any stored
    // number, zero included, counts as a user.
    const auto userId = Preferences::integer(sessionKeys::currentUserId);
    if (!userId) {
        qInfo().noquote() << "⚠️ No user → skipping settings init";
        co_return;
    }
    qInfo().noquote() << QStringLiteral("✅ User found (%1) → initializing settings").arg(*userId);
    auto loading = settings.initAndLoad();
    // The task keeps only a reference to the settings holder, which must therefore outlive it.
    co_await std::move(loading);
}
