#pragma once

#include "core/models/cart_item.h"
#include "core/models/order.h"
#include "core/models/order_data.h"
#include "core/providers/result_guard.h"
#include "core/services/receipt_service.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SettingsProvider;

// The state behind one receipt's actions: builds the receipt of a sale just placed or of a stored
// order with the current settings, prints it or saves it into the downloads folder, and keeps a
// busy flag, the last failure and the last saved path for the screen. Each receipt dialog and each
// reprint makes its own. Notifies through `changed()` each time it sets the busy flag or the error.
//
// An operation goes on to its end when the holder is gone meanwhile (a saved file is still
// written); only its result is then not kept.
class ReceiptProvider : public QObject
{
    Q_OBJECT

public:
    // The values of a sale just placed; `orderNumber` and `date` are the stored order's.
    struct Sale
    {
        QList<CartItem> cartItems;
        QString customerName;
        QDateTime date;
        QString orderNumber;
        QString paymentMethod;
        double cashReceived = 0;
        double change = 0;
        double discount = 0;
        double subtotal = 0;
        double total = 0;
    };

    ReceiptProvider(const SettingsProvider& settings, ReceiptPrinter& printer, QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> lastSavedPath() const { return m_lastSavedPath; }

    // True once the receipt went to the printer. False when the user cancelled the print dialog
    // (no error), when the receipt cannot be built ("Failed to generate receipt: …") or when
    // printing failed ("Print failed: …").
    QCoro::Task<bool> generateAndPrintReceipt(Sale sale);
    QCoro::Task<bool> printOrderReceipt(Order order);
    // True once the PDF is saved (`lastSavedPath` names it). False with "Failed to generate
    // receipt: …", or "Failed to save PDF to downloads folder" when it cannot be saved.
    QCoro::Task<bool> generateAndDownloadReceipt(Sale sale);
    QCoro::Task<bool> downloadOrderReceipt(Order order);

    static OrderData createOrderData(const Sale& sale);

Q_SIGNALS:
    void changed();

private:
    struct Outcome
    {
        bool ok = false;
        std::optional<QString> error;
        std::optional<QString> savedPath;
    };
    using DataSource = std::function<OrderData()>;

    QCoro::Task<bool> print(DataSource source);
    QCoro::Task<bool> download(DataSource source);
    // Touch no member: they run on when the holder is gone.
    static QCoro::Task<Outcome> printing(DataSource source, Settings settings, ReceiptService service);
    static QCoro::Task<Outcome> saving(DataSource source, Settings settings);
    // The document, or the failure's text.
    struct Built
    {
        std::optional<ReceiptDocument> document;
        QString failure;
    };
    static QCoro::Task<Built> building(DataSource source, Settings settings);

    void start();
    bool finish(const Outcome& outcome);

    const SettingsProvider* m_settings;
    ReceiptService m_service;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_lastSavedPath;
    ResultGuard m_guard{this};
};
