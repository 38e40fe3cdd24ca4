#pragma once

#include "core/models/product.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One line of the point-of-sale cart: a product (or the in-memory product of a service line), its
// quantity, an optional typed unit price and a discount on the line as a whole; service lines also
// carry the SIM, package, account and transfer details that checkout needs.
struct CartItem
{
    Product product;
    int quantity = 1;
    std::optional<double> customPrice; // none: the product's sale price
    double lineDiscount = 0;           // an amount off the whole line
    std::optional<qint64> simId;
    std::optional<qint64> packageId;
    std::optional<qint64> accountId;
    std::optional<QString> digitalTxType; // "Cash In" or "Cash Out"
    std::optional<double> fee;
    std::optional<QString> paymentMode;
    std::optional<QString> feePaymentMethod; // "Account" takes the fee from the account; anything else is cash
    // The phone typed for a transfer; checkout records it on the transfer before the cart
    // customer's phone.
    std::optional<QString> customerPhone;

    // The custom price, else the product's sale price.
    double unitPrice() const;
    // Unit price × quantity, in double precision.
    double grossPrice() const;
    // The line net amount in whole cents: gross price less the line discount, never below 0.
    // Every total of the cart is a sum of these, so receipts and stored orders add up exactly.
    qint64 netCents() const;
    double netAmount() const;

    // The line object of a held cart's JSON; the product as its table row.
    QJsonObject toJson() const;
    // Reads a line object written by toJson(). A value of the wrong kind throws rows::ReadError,
    // so an unreadable held cart is refused rather than resumed half-read.
    static CartItem fromJson(const QJsonObject& object);

    bool operator==(const CartItem&) const = default;
};

namespace money {

// An amount as whole cents, halves away from zero; anything that is not a finite number is 0.
qint64 toCents(double amount);
double fromCents(qint64 cents);

} // namespace money
