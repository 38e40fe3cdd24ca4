/*
 * Builds a receipt PDF from a sale or an order, then prints or saves it. Each public operation
 * wraps its record in a function yielding OrderData and passes it to print or download. These call
 * start, await a static coroutine that takes its arguments by value, and let finish apply the
 * outcome if the holder is still there. Both routes share building, which turns exceptions into
 * text.
 */
#include "core/providers/receipt_provider.h"

#include "core/pos_error.h"
#include "core/providers/settings_provider.h"

// Keeps the address of `settings`, which must therefore stay valid while operations are started.
ReceiptProvider::ReceiptProvider(const SettingsProvider& settings, ReceiptPrinter& printer, QObject* parent)
    : QObject(parent), m_settings(&settings), m_service(printer)
{
}

// Copies the amounts as given and recomputes none: subtotal 100, discount 10 and total 95 leave
// the total at 95.
OrderData ReceiptProvider::createOrderData(const Sale& sale)
{
    OrderData data;
    data.orderNumber = sale.orderNumber;
    data.date = sale.date;
    data.customerName = sale.customerName;
    for (const CartItem& item : sale.cartItems)
        data.items.append(ReceiptItem::fromCartItem(item));
    data.subtotal = sale.subtotal;
    data.discount = sale.discount;
    data.total = sale.total;
    data.paymentMethod = sale.paymentMethod;
    data.cashReceived = sale.cashReceived;
    data.change = sale.change;
    return data;
}

QCoro::Task<bool> ReceiptProvider::generateAndPrintReceipt(Sale sale)
{
    // The function owns a copy of the sale and is called only within building's try block, so a
    // throw during conversion also becomes error text.
    auto running = print([sale] { return createOrderData(sale); });
    co_return co_await std::move(running);
}

QCoro::Task<bool> ReceiptProvider::printOrderReceipt(Order order)
{
    auto running = print([order] { return OrderData::fromOrder(order); });
    co_return co_await std::move(running);
}

QCoro::Task<bool> ReceiptProvider::generateAndDownloadReceipt(Sale sale)
{
    auto running = download([sale] { return createOrderData(sale); });
    co_return co_await std::move(running);
}

QCoro::Task<bool> ReceiptProvider::downloadOrderReceipt(Order order)
{
    auto running = download([order] { return OrderData::fromOrder(order); });
    co_return co_await std::move(running);
}

// Listeners first see the busy flag with the old error, then the error cleared. The last saved
// path is kept.
void ReceiptProvider::start()
{
    m_isLoading = true;
    Q_EMIT changed();
    m_error.reset();
    Q_EMIT changed();
}

// A cancelled print carries no error, so it only ends the busy state and answers false. An outcome
// without a path leaves the earlier saved path standing.
bool ReceiptProvider::finish(const Outcome& outcome)
{
    if (outcome.error) {
        m_error = outcome.error;
        Q_EMIT changed();
    }
    if (outcome.savedPath)
        m_lastSavedPath = outcome.savedPath;
    m_isLoading = false;
    Q_EMIT changed();
    return outcome.ok;
}

QCoro::Task<bool> ReceiptProvider::print(DataSource source)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    start();
    // The settings are taken before the first wait, so a later change does not alter this receipt.
    auto running = printing(std::move(source), m_settings->settings(), m_service);
    const Outcome outcome = co_await std::move(running);
    // finish writes members, so once the holder is gone only the plain result is answered.
    if (!ticket.isAlive())
        co_return outcome.ok;
    co_return finish(outcome);
}

QCoro::Task<bool> ReceiptProvider::download(DataSource source)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    start();
    auto running = saving(std::move(source), m_settings->settings());
    const Outcome outcome = co_await std::move(running);
    if (!ticket.isAlive())
        co_return outcome.ok;
    co_return finish(outcome);
}

QCoro::Task<ReceiptProvider::Built> ReceiptProvider::building(DataSource source, Settings settings)
{
    Built built;
    try {
        // source() is called inside the try, so its exceptions are reported like those of the PDF
        // generation.
        auto generating = ReceiptService::generateReceiptPdf(source(), std::move(settings));
        built.document = co_await std::move(generating);
    } catch (const std::exception& error) {
        built.failure = errorMessage(error);
    }
    co_return built;
}

QCoro::Task<ReceiptProvider::Outcome> ReceiptProvider::printing(DataSource source, Settings settings,
                                                                ReceiptService service)
{
    auto generating = building(std::move(source), std::move(settings));
    Built built = co_await std::move(generating);
    if (!built.document)
        co_return Outcome{false, QStringLiteral("Failed to generate receipt: ") + built.failure, std::nullopt};
    // The document is moved out, so `built.document` must not be read after this.
    auto sending = service.printReceipt(std::move(*built.document));
    const ReceiptPrinter::Outcome printed = co_await std::move(sending);
    switch (printed.kind) {
    case ReceiptPrinter::Outcome::Kind::Printed:
        co_return Outcome{true, std::nullopt, std::nullopt};
    case ReceiptPrinter::Outcome::Kind::Cancelled:
        co_return Outcome{false, std::nullopt, std::nullopt};
    // Leaves the switch for the shared failure return below, which adds the printer's text.
    case ReceiptPrinter::Outcome::Kind::Failed:
        break;
    }
    co_return Outcome{false, QStringLiteral("Print failed: ") + printed.failure, std::nullopt};
}

QCoro::Task<ReceiptProvider::Outcome> ReceiptProvider::saving(DataSource source, Settings settings)
{
    auto generating = building(std::move(source), std::move(settings));
    Built built = co_await std::move(generating);
    if (!built.document)
        co_return Outcome{false, QStringLiteral("Failed to generate receipt: ") + built.failure, std::nullopt};
    // Order number "1042" gives the file name "receipt_1042.pdf". The document is passed without a
    // move because the same call also reads its order number.
    const std::optional<QString> path = ReceiptService::downloadReceipt(
        QStringLiteral("receipt_") + built.document->data().orderNumber + QStringLiteral(".pdf"), *built.document);
    if (!path)
        co_return Outcome{false, QStringLiteral("Failed to save PDF to downloads folder"), std::nullopt};
    co_return Outcome{true, std::nullopt, path};
}
