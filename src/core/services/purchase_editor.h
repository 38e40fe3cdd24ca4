#pragma once

#include "core/models/product.h"
#include "core/models/purchase.h"
#include "core/models/supplier.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class UserProvider;

// What the purchase form holds when it is saved: the texts as typed and the lines entered.
struct PurchaseForm
{
    QString supplierText;
    QString dateText; // day/month/year, written by the date picker
    QString reference;
    QList<PurchaseItem> lines;
    QString orderTaxText = QStringLiteral("0");
    QString discountText = QStringLiteral("0");
    QString shippingText = QStringLiteral("0");
    QString status = QStringLiteral("Pending");
    QString description;
};

// The logic of the purchase dialog, apart from its widgets: the reference, the supplier and product
// options, the lines, the totals, the date and the save. Amounts are summed in whole cents so a
// total is the sum the shop sees; negative totals stay as they are.
class PurchaseEditor
{
public:
    // A line's entry: where it went, and the toast text that tells it.
    enum class LineResult { added, merged, refused };
    struct LineOutcome
    {
        LineResult result;
        QString message;
    };

    struct SaveOutcome
    {
        bool saved = false;
        QString message; // the success text, or the error toast
        std::optional<qint64> purchaseId;
    };

    // "PUR-" and the highest stored number of that form plus one, eight digits: a deleted purchase
    // never makes the next reference repeat a stored one.
    static QCoro::Task<QString> nextReference();

    // The suppliers whose full name or e-mail contains `text`, ignoring case, in list order; none
    // for an empty text.
    static QList<Supplier> supplierOptions(const QList<Supplier>& suppliers, const QString& text);
    // The products whose name or SKU contains `text`, ignoring case, in list order; none for an
    // empty text.
    static QList<Product> productOptions(const QList<Product>& products, const QString& text);
    // The grey line beneath a product option.
    static QString productDetails(const Product& product);
    // An amount in its shortest decimal form, a whole amount with one decimal (250 → "250.0").
    static QString shortAmount(double amount);

    // The quantity text as a whole number, 1 when it is not one.
    static qint64 quantityOf(const QString& text);
    // An amount text as a decimal number, 0 when it is not one.
    static double amountOf(const QString& text);
    static qint64 cents(double amount);

    // Adds `product` to `lines` with the typed quantity and price, or adds the quantity to its line
    // (which takes the new price). Refused without a product, with a quantity below 1 or a negative
    // price; `lines` is unchanged then.
    static LineOutcome addLine(QList<PurchaseItem>& lines, const std::optional<Product>& product,
                               const QString& quantityText, const QString& priceText);

    static double subtotal(const QList<PurchaseItem>& lines);
    // Subtotal plus order tax, less discount, plus shipping; the texts read by `amountOf`.
    static double total(const QList<PurchaseItem>& lines, const QString& orderTaxText, const QString& discountText,
                        const QString& shippingText);

    // "dd/MM/yyyy".
    static QString dateText(const QDate& day);
    // A day/month/year text at 00:00 local time, values out of range carried over; now when the
    // text cannot be read.
    static QDateTime parseDate(const QString& text);
    // The date picker's range: 1 January 2020 to 1 January 2030, or to `today` when that is later.
    static QDate firstPickableDay();
    static QDate lastPickableDay(const QDate& today);

    // The first of `newestFirst` whose trimmed full name equals the trimmed `name`, ignoring case.
    static std::optional<Supplier> matchSupplier(const QList<Supplier>& newestFirst, const QString& name);

    // The purchase a save writes for `form`; `editing` is the stored purchase in an edit.
    static Purchase buildPurchase(const PurchaseForm& form, const std::optional<Purchase>& editing, qint64 supplierId,
                                  const QString& reference, const QDateTime& now);

    // Checks the form, finds or creates the supplier (no supplier right is needed: it is part of the
    // purchase), and stores the purchase with its lines in one transaction. An empty reference gets
    // a fresh one. Refused without the purchases add (edit) right.
    static QCoro::Task<SaveOutcome> save(PurchaseForm form, std::optional<Purchase> editing, const UserProvider& users);

private:
    static QCoro::Task<SaveOutcome> store(PurchaseForm form, std::optional<Purchase> editing);
};
