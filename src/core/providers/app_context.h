#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class BarcodeProvider;
class CashTransactionProvider;
class CategoryProvider;
class CustomerProvider;
class DashboardProvider;
class EmployeeProvider;
class DigitalBankingProvider;
class LowStockProvider;
class NetworkProvider;
class PosProvider;
class ProductProvider;
class PurchaseProvider;
class SalesDashboardProvider;
class ServiceModuleProvider;
class SettingsProvider;
class ShiftProvider;
class SupplierProvider;
class SyncManager;
class UserProvider;

// The application's shared state holders. Each is created the first time something reads it and
// then lives as long as the context. Creating one may read only the holders above it in this order:
// settings (made before the context and only borrowed), users, customers, suppliers, purchases,
// point of sale, shifts, cash movements, home dashboard, sales dashboard, network, synchronisation,
// categories, barcodes, products, low stock, employees, digital banking, service module.
//
// The running application has one context; screens reach it through `current()`.
class AppContext : public QObject
{
    Q_OBJECT

public:
    // Becomes the current context until it is destroyed.
    explicit AppContext(SettingsProvider& settings, QObject* parent = nullptr);
    ~AppContext() override;

    // The context of the running application; there must be one.
    static AppContext& current();
    // The context of the running application, or none.
    static AppContext* find();

    SettingsProvider& settings() { return m_settings; }
    // Hands itself to the session manager when created, so a forced sign-out signs it out.
    UserProvider& users();
    // The customer register; loads nothing until a screen or the point-of-sale picker asks.
    CustomerProvider& customers();
    // The supplier register and the purchase list, given the user's rights; load nothing until
    // their screens ask.
    SupplierProvider& suppliers();
    PurchaseProvider& purchases();
    // The point of sale's products, cart and held carts; lives as long as the context, so the cart
    // survives leaving the point-of-sale screen.
    PosProvider& pos();
    // The cash-register shifts: the shift being worked, its summary and the history.
    ShiftProvider& shifts();
    // The drawer's cash movements.
    CashTransactionProvider& cashTransactions();
    // The home dashboard's figures; loads nothing until the dashboard asks.
    DashboardProvider& dashboard();
    // The sales dashboard's figures; loads nothing until the sales dashboard asks.
    SalesDashboardProvider& salesDashboard();
    // Starts watching the connectivity when created.
    NetworkProvider& network();
    // The pass with the standard family steps.
    SyncManager& syncManager();
    CategoryProvider& categories();
    // Follows the settings: every change of the settings holder reaches it through `updateSettings`.
    BarcodeProvider& barcodes();
    // Given the settings, the barcode records (made for each new product) and the user's rights.
    ProductProvider& products();
    LowStockProvider& lowStock();
    // The employee register; loads nothing until the employees screen asks.
    EmployeeProvider& employees();
    // The digital accounts; loads nothing until a screen asks.
    DigitalBankingProvider& digitalBanking();
    // The SIMs and load packages; loads nothing until a screen asks.
    ServiceModuleProvider& serviceModule();

    // Before the first screen: when a user id is stored from an earlier run, makes the settings
    // store ready and loads the settings, so the first screen already sees them. A failure stays
    // inside the settings holder. Without a stored user nothing is read.
    static QCoro::Task<void> loadSettingsForStoredUser(SettingsProvider& settings);

private:
    SettingsProvider& m_settings;
    UserProvider* m_users = nullptr;
    CustomerProvider* m_customers = nullptr;
    SupplierProvider* m_suppliers = nullptr;
    PurchaseProvider* m_purchases = nullptr;
    PosProvider* m_pos = nullptr;
    ShiftProvider* m_shifts = nullptr;
    CashTransactionProvider* m_cashTransactions = nullptr;
    DashboardProvider* m_dashboard = nullptr;
    SalesDashboardProvider* m_salesDashboard = nullptr;
    NetworkProvider* m_network = nullptr;
    SyncManager* m_syncManager = nullptr;
    CategoryProvider* m_categories = nullptr;
    BarcodeProvider* m_barcodes = nullptr;
    ProductProvider* m_products = nullptr;
    LowStockProvider* m_lowStock = nullptr;
    EmployeeProvider* m_employees = nullptr;
    DigitalBankingProvider* m_digitalBanking = nullptr;
    ServiceModuleProvider* m_serviceModule = nullptr;
};
