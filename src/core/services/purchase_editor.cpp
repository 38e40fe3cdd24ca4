/*
 * Turns what was typed in a purchase form into a stored purchase. The small helpers read the texts
 * leniently, with a fallback value instead of an error, and compute money in whole cents; addLine
 * and buildPurchase are built on them. save checks the user's right and passes on to store, which
 * validates the form, opens both local stores, settles the supplier and the reference, and only
 * then builds and writes the purchase. Refusals and failures after that come back as a SaveOutcome
 * with a message.
 */
#include "core/services/purchase_editor.h"

#include "core/models/number_text.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/user_provider.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_supplier_service.h"

#include <QStringList>

#include <cmath>

namespace {

const QString kPrefix = QStringLiteral("PUR-");
constexpr int kDigits = 8;

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

qint64 subtotalCents(const QList<PurchaseItem>& lines)
{
    qint64 sum = 0;
    for (const PurchaseItem& line : lines)
        sum += PurchaseEditor::cents(line.totalCost);
    return sum;
}

PurchaseItem lineOf(const Product& product, qint64 quantity, double price)
{
    PurchaseItem line;
    line.productId = product.id.value_or(0);
    line.productName = product.name;
    line.quantity = quantity;
    line.purchasePrice = price;
    line.unitCost = price;
    // The unit price is rounded to cents before it is multiplied. A price of 0.333 for 3 pieces
    // gives 33 * 3 = 99 cents, so 0.99 and not 1.00, while the line keeps 0.333 as its price.
    line.totalCost = fromCents(PurchaseEditor::cents(price) * quantity);
    return line;
}

} // namespace

QCoro::Task<QString> PurchaseEditor::nextReference()
{
    LocalPurchaseService& store = LocalPurchaseService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.highestReferenceNumber(kPrefix, kDigits);
    const qint64 highest = co_await std::move(reading);
    // The number is padded with zeros on the left: a highest number of 41 gives "PUR-00000042".
    // The width is a minimum, so a longer number would be written in full.
    co_return kPrefix + QStringLiteral("%1").arg(highest + 1, kDigits, 10, QLatin1Char('0'));
}

QList<Supplier> PurchaseEditor::supplierOptions(const QList<Supplier>& suppliers, const QString& text)
{
    QList<Supplier> options;
    // Every string contains the empty string, so without this check an empty box would offer the
    // whole list.
    if (text.isEmpty())
        return options;
    const QString query = text.toLower();
    for (const Supplier& supplier : suppliers) {
        // A supplier without an e-mail is searched as if it were empty, which cannot contain the
        // non-empty query, so only the name can match.
        if (supplier.fullName().toLower().contains(query) ||
            supplier.email.value_or(QString()).toLower().contains(query))
            options.append(supplier);
    }
    return options;
}

QList<Product> PurchaseEditor::productOptions(const QList<Product>& products, const QString& text)
{
    QList<Product> options;
    if (text.isEmpty())
        return options;
    const QString query = text.toLower();
    for (const Product& product : products) {
        if (product.name.toLower().contains(query) || product.sku.toLower().contains(query))
            options.append(product);
    }
    return options;
}

QString PurchaseEditor::productDetails(const Product& product)
{
    // The three values go in with one arg call, which replaces all places at once; a SKU that
    // itself contains "%2" is therefore shown as it is.
    return QStringLiteral("SKU: %1 | Stock: %2 | Price: %3")
        .arg(product.sku, QString::number(product.quantity), shortAmount(product.purchasePrice));
}

QString PurchaseEditor::shortAmount(double amount)
{
    return numbers::toText(amount);
}

qint64 PurchaseEditor::quantityOf(const QString& text)
{
    bool ok = false;
    const qint64 quantity = text.trimmed().toLongLong(&ok);
    // Only text that is no whole number falls back to 1, such as "" or "2.5". "0" and "-3" are
    // returned as they stand, and addLine refuses them.
    return ok ? quantity : 1;
}

double PurchaseEditor::amountOf(const QString& text)
{
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(amount) ? amount : 0.0;
}

qint64 PurchaseEditor::cents(double amount)
{
    // Rounds to the nearest cent, halves away from zero. Truncating would lose cents: 19.99 * 100
    // is slightly below 1999 as a double and would become 1998.
    return std::llround(amount * 100.0);
}

PurchaseEditor::LineOutcome PurchaseEditor::addLine(QList<PurchaseItem>& lines, const std::optional<Product>& product,
                                                    const QString& quantityText, const QString& priceText)
{
    if (!product)
        return {LineResult::refused, QStringLiteral("Please select a product from the list")};
    const qint64 quantity = quantityOf(quantityText);
    if (quantity <= 0)
        return {LineResult::refused, QStringLiteral("Quantity must be greater than 0")};
    const double price = amountOf(priceText);
    if (price < 0)
        return {LineResult::refused, QStringLiteral("Price cannot be negative")};
    const qint64 productId = product->id.value_or(0);
    for (PurchaseItem& line : lines) {
        if (line.productId == productId) {
            // The line is rebuilt, so the pieces entered earlier take the new price too: 2 at 5.00
            // plus 3 at 6.00 becomes 5 at 6.00, a total of 30.00. Merging here keeps one line for
            // a product.
            line = lineOf(*product, line.quantity + quantity, price);
            return {LineResult::merged, QStringLiteral("Product quantity updated")};
        }
    }
    lines.append(lineOf(*product, quantity, price));
    return {LineResult::added, QStringLiteral("Product added to list")};
}

double PurchaseEditor::subtotal(const QList<PurchaseItem>& lines)
{
    return fromCents(subtotalCents(lines));
}

double PurchaseEditor::total(const QList<PurchaseItem>& lines, const QString& orderTaxText, const QString& discountText,
                             const QString& shippingText)
{
    // The order tax is an amount, not a percentage. Lines of 7.50 and 0.99 with tax "1.5",
    // discount "2" and shipping "0" give 849 + 150 - 200 + 0 = 799 cents, so 7.99.
    return fromCents(subtotalCents(lines) + cents(amountOf(orderTaxText)) - cents(amountOf(discountText)) +
                     cents(amountOf(shippingText)));
}

QString PurchaseEditor::dateText(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QDateTime PurchaseEditor::parseDate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    const QDateTime now = Clock::current().now();
    if (parts.size() < 3)
        return now;
    const int year = parts.at(2).toInt();
    const int month = parts.at(1).toInt();
    const int day = parts.at(0).toInt();
    // Calendar arithmetic from the first of the year, so month 13 or day 32 carry over.
    const QDate start(year, 1, 1);
    // A year that is no number is read as 0, and QDate has no year 0, so such a text ends here
    // with the current time.
    if (!start.isValid())
        return now;
    // "31/02/2024" goes from 1 January to 1 February and then 30 days on, to 2 March 2024.
    const QDate date = start.addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        return now;
    return QDateTime(date, QTime(0, 0));
}

QDate PurchaseEditor::firstPickableDay()
{
    return QDate(2020, 1, 1);
}

QDate PurchaseEditor::lastPickableDay(const QDate& today)
{
    const QDate last(2030, 1, 1);
    // Keeps today within the range once the fixed end has passed.
    return today > last ? today : last;
}

std::optional<Supplier> PurchaseEditor::matchSupplier(const QList<Supplier>& newestFirst, const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    for (const Supplier& supplier : newestFirst) {
        // The whole name has to be equal, unlike in supplierOptions, where a part is enough:
        // "North" does not pick "North Mills". Among suppliers of the same name the first in the
        // list wins.
        if (supplier.fullName().trimmed().toLower() == wanted)
            return supplier;
    }
    return std::nullopt;
}

Purchase PurchaseEditor::buildPurchase(const PurchaseForm& form, const std::optional<Purchase>& editing,
                                       qint64 supplierId, const QString& reference, const QDateTime& now)
{
    Purchase purchase;
    // The form carries no identity, payment or creation time, so an edit takes them from the
    // stored purchase; otherwise saving would lose the payments recorded so far.
    if (editing) {
        purchase.id = editing->id;
        purchase.serverId = editing->serverId;
        purchase.paymentStatus = editing->paymentStatus;
        purchase.paidAmount = editing->paidAmount;
        purchase.createdOn = editing->createdOn;
    } else {
        purchase.paymentStatus = QStringLiteral("Unpaid");
        purchase.paidAmount = 0;
        purchase.createdOn = now;
    }
    purchase.supplierId = supplierId;
    purchase.supplierName = form.supplierText.trimmed();
    purchase.purchaseDate = parseDate(form.dateText);
    purchase.reference = reference;
    purchase.items = form.lines;
    purchase.orderTax = amountOf(form.orderTaxText);
    purchase.discount = amountOf(form.discountText);
    purchase.shipping = amountOf(form.shippingText);
    purchase.status = form.status;
    purchase.description = form.description.isEmpty() ? std::nullopt : std::optional<QString>(form.description);
    purchase.subtotal = subtotal(form.lines);
    purchase.totalAmount = total(form.lines, form.orderTaxText, form.discountText, form.shippingText);
    // Worked out again at each save, because an edit can change the total while the paid amount
    // stays. A total of 100.00 with 30.00 paid leaves 70.00; if the total drops to 20.00, the due
    // amount is -10.00.
    purchase.dueAmount = fromCents(cents(purchase.totalAmount) - cents(purchase.paidAmount));
    purchase.status_ = true;
    purchase.isSynced = 0;
    return purchase;
}

QCoro::Task<PurchaseEditor::SaveOutcome> PurchaseEditor::save(PurchaseForm form, std::optional<Purchase> editing,
                                                              const UserProvider& users)
{
    // Asked again at saving, before anything waits: the right may have changed since the dialog
    // opened.
    const QString action = editing ? QStringLiteral("edit") : QStringLiteral("add");
    if (!users.hasPermission(QStringLiteral("purchases"), action))
        co_return SaveOutcome{false, QStringLiteral("You don't have permission to %1 purchases.").arg(action),
                              std::nullopt};
    // store gets no UserProvider, so `users` is not read after the first wait.
    auto storing = store(std::move(form), std::move(editing));
    SaveOutcome outcome = co_await std::move(storing);
    co_return outcome;
}

QCoro::Task<PurchaseEditor::SaveOutcome> PurchaseEditor::store(PurchaseForm form, std::optional<Purchase> editing)
{
    const QString name = form.supplierText.trimmed();
    if (name.isEmpty())
        co_return SaveOutcome{false, QStringLiteral("Please select or enter a supplier"), std::nullopt};
    if (form.lines.isEmpty())
        co_return SaveOutcome{false, QStringLiteral("Please add at least one product"), std::nullopt};
    try {
        LocalPurchaseService& purchases = LocalPurchaseService::instance();
        LocalSupplierService& suppliers = LocalSupplierService::instance();
        auto openingPurchases = purchases.init();
        co_await std::move(openingPurchases);
        auto openingSuppliers = suppliers.init();
        co_await std::move(openingSuppliers);

        auto readingSuppliers = suppliers.getAllSuppliers();
        const QList<Supplier> stored = co_await std::move(readingSuppliers);
        // Taken once, so a supplier and a purchase created by the same save carry the same
        // creation time.
        const QDateTime now = Clock::current().now();
        qint64 supplierId = 0;
        if (const std::optional<Supplier> match = matchSupplier(stored, name)) {
            supplierId = match->id.value_or(0);
        } else {
            // A supplier made here stays even when the purchase then fails; the next attempt finds
            // it by its name.
            Supplier created;
            // The typed text is stored whole as the first name; it is not split into parts.
            created.firstName = name;
            created.status = true;
            created.createdOn = now;
            auto adding = suppliers.addSupplier(created);
            supplierId = co_await std::move(adding);
        }

        QString reference = form.reference;
        // A reference of blanks counts as empty. This holds for an edit too, which then gets a new
        // number.
        if (reference.trimmed().isEmpty()) {
            auto generating = nextReference();
            reference = co_await std::move(generating);
        }
        const Purchase purchase = buildPurchase(form, editing, supplierId, reference, now);
        if (editing) {
            auto updating = purchases.updatePurchaseWithItems(purchase);
            // No changed row means the purchase is gone. The exception is caught below, so the
            // user sees an unsaved outcome instead of a false success.
            if (co_await std::move(updating) == 0)
                throw PosError(QStringLiteral("The purchase is no longer stored"));
            co_return SaveOutcome{true, QStringLiteral("Purchase updated successfully!"), purchase.id};
        }
        auto adding = purchases.addPurchaseWithItems(purchase);
        const qint64 id = co_await std::move(adding);
        co_return SaveOutcome{true, QStringLiteral("Purchase created successfully!"), id};
    } catch (const std::exception& error) {
        co_return SaveOutcome{false, QStringLiteral("Error: ") + errorMessage(error), std::nullopt};
    }
}
