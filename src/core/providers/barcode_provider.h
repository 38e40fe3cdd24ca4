#pragma once

#include "core/models/generated_barcode.h"
#include "core/models/product.h"
#include "core/providers/result_guard.h"
#include "core/providers/sync_run.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalBarcodeService;
class SettingsProvider;
class UserProvider;

// The barcode records' state holder: one record per labelled product, made for a single new product
// or for every product that has none, listed newest first, deleted, and sent to the server in one
// bulk request through the barcodes' push (the step the synchronisation pass runs). Also holds the
// options label sheets are printed with. Making records needs no right; deleting one needs the
// barcode delete right.
class BarcodeProvider : public QObject
{
    Q_OBJECT

public:
    BarcodeProvider(SettingsProvider& settings, UserProvider& users, QObject* parent = nullptr);

    const QList<GeneratedBarcode>& barcodes() const { return m_barcodes; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    QString companyName() const { return m_companyName; }
    QString paperSize() const { return m_paperSize; }
    int columns() const { return m_columns; }
    bool showCompanyName() const { return m_showCompanyName; }
    bool showProductName() const { return m_showProductName; }
    bool showPrice() const { return m_showPrice; }

    static QString defaultCompanyName() { return QStringLiteral("Store"); }

    QCoro::Task<void> init();
    void loadCompanyName();
    void updateSettings(SettingsProvider& settings);
    // When loads overlap the newest writes.
    QCoro::Task<void> loadBarcodesFromDB();
    // Makes, stores and pushes the record of `product`, which must carry its local id. Failures are
    // logged, never reported.
    QCoro::Task<void> generateForProduct(Product product, QString barcodeValue);
    // Makes a record, valued with the SKU, for each product that has none; stores them in one batch
    // and pushes. Failures are logged, never reported.
    QCoro::Task<void> generateForProductsBulk(QList<Product> products);
    // False, with `error`, when the right is refused or the record cannot be found or deleted.
    QCoro::Task<bool> deleteBarcode(qint64 id);
    QCoro::Task<SyncOutcome> syncUnsyncedBarcodes();

Q_SIGNALS:
    void changed();

private:
    void refreshCompanyName();
    GeneratedBarcode newRecord(const Product& product, const QString& value) const;
    void resetData();

    SettingsProvider* m_settings;
    UserProvider& m_users;
    LocalBarcodeService& m_store;
    ResultGuard m_loads{this};

    QList<GeneratedBarcode> m_barcodes;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QString m_companyName = defaultCompanyName();
    QString m_paperSize = QStringLiteral("A4");
    int m_columns = 3;
    bool m_showCompanyName = true;
    bool m_showProductName = true;
    bool m_showPrice = true;
};
