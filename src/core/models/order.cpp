/*
 * Converts a sale between its struct, its table row and the JSON body for the server. The lines
 * are the part that changes shape: a row holds them as one JSON text, made by itemsToText and read
 * by itemsFromText, while the server body holds a real array. toJson builds on toMap, so a column
 * added there reaches the server too. fromMap reads the row form, with `items` as text.
 */
#include "core/models/order.h"

#include "core/models/row_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// An empty list gives "[]", which itemsFromText reads back as an empty list.
QString Order::itemsToText(const QList<OrderLine>& lines)
{
    QJsonArray array;
    for (const OrderLine& line : lines)
        array.append(line.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<OrderLine> Order::itemsFromText(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Empty text is a parse error, and valid JSON such as "{}" is refused because it is not an
    // array.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw rows::ReadError("Field \"items\" is not the JSON text of a list");
    QList<OrderLine> lines;
    for (const QJsonValue& value : document.array()) {
        // One bad element fails the whole text. Skipping it would leave a sale whose lines no
        // longer add up to its stored sums.
        if (!value.isObject())
            throw rows::ReadError("Field \"items\" holds an element that is not an object");
        lines.append(OrderLine::fromJson(value.toObject()));
    }
    return lines;
}

QVariantMap Order::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("userId"), rows::orNull(userId)},
        {QStringLiteral("orderNumber"), orderNumber},
        {QStringLiteral("customerId"), rows::orNull(customerId)},
        {QStringLiteral("customerName"), rows::orNull(customerName)},
        {QStringLiteral("items"), itemsToText(items)},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("shipping"), shipping},
        {QStringLiteral("tax"), tax},
        {QStringLiteral("discount"), discount},
        {QStringLiteral("roundoff"), roundoff},
        {QStringLiteral("totalAmount"), totalAmount},
        {QStringLiteral("cashReceived"), cashReceived},
        {QStringLiteral("changeAmount"), changeAmount},
        {QStringLiteral("paymentMethod"), paymentMethod},
        {QStringLiteral("status"), status},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

QJsonObject Order::toJson() const
{
    QJsonObject body = QJsonObject::fromVariantMap(toMap());
    QJsonArray lines;
    for (const OrderLine& line : items)
        lines.append(line.toJson());
    // toMap has already put the lines under this key as text; insert replaces that text with the
    // array, so the server does not receive JSON wrapped inside a string.
    body.insert(QStringLiteral("items"), lines);
    return body;
}

Order Order::fromMap(const rows::Row& map)
{
    Order order;
    order.id = rows::optionalInteger(map, QStringLiteral("id"));
    order.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    order.userId = rows::optionalInteger(map, QStringLiteral("userId"));
    order.orderNumber = rows::text(map, QStringLiteral("orderNumber"));
    order.customerId = rows::optionalInteger(map, QStringLiteral("customerId"));
    order.customerName = rows::optionalText(map, QStringLiteral("customerName"));
    // A NULL or absent column leaves the list empty; any text that is present must parse, or the
    // order cannot be read.
    if (const auto itemsText = rows::optionalText(map, QStringLiteral("items")))
        order.items = itemsFromText(*itemsText);
    // The sums are taken as stored and never recomputed from the lines, so a past sale keeps the
    // figures it was charged with.
    order.subtotal = rows::numberOr(map, QStringLiteral("subtotal"));
    order.shipping = rows::numberOr(map, QStringLiteral("shipping"));
    order.tax = rows::numberOr(map, QStringLiteral("tax"));
    order.discount = rows::numberOr(map, QStringLiteral("discount"));
    order.roundoff = rows::numberOr(map, QStringLiteral("roundoff"));
    order.totalAmount = rows::numberOr(map, QStringLiteral("totalAmount"));
    order.cashReceived = rows::numberOr(map, QStringLiteral("cashReceived"));
    order.changeAmount = rows::numberOr(map, QStringLiteral("changeAmount"));
    order.paymentMethod = rows::textOr(map, QStringLiteral("paymentMethod"));
    order.status = rows::textOr(map, QStringLiteral("status"), QStringLiteral("pending"));
    // There is no fallback to the current time, since that would date an old sale to the moment it
    // is read.
    order.createdOn = rows::date(map, QStringLiteral("createdOn"));
    order.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return order;
}
