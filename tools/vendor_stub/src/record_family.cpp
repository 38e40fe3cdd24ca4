/*
 * Holds the table of record families and the generic code that applies it, so a family's behaviour
 * comes from its entry and not from a class of its own. Client input goes through normalise()
 * before it is stored, and a stored record goes through present() before it is sent. The table is
 * built once and shared read-only. A key that other entries refer to, such as "finance/accounts",
 * must be spelled the same in both places.
 */
#include "record_family.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

RecordFamily makeFamily(const char* key, const char* label)
{
    RecordFamily family;
    family.key = QString::fromLatin1(key);
    family.label = QString::fromLatin1(label);
    return family;
}

// An entry sets only what departs from the defaults. A member with neither a rule nor a place in
// listKeys may still be sent, but normalise() refuses it when it is a list or an object.
std::vector<RecordFamily> buildFamilies()
{
    using K = FieldKind;
    std::vector<RecordFamily> families;

    RecordFamily products = makeFamily("products", "Product");
    products.required = {"name"};
    products.rules = {{"purchasePrice", K::Real}, {"salePrice", K::Real},   {"margin", K::Real},
                      {"discountValue", K::Real}, {"quantity", K::Integer}, {"quantityAlert", K::Integer},
                      {"status", K::Integer}};
    // normalise() drops these members from what a client sends, so a picture's path cannot be set
    // through the ordinary fields.
    products.imageKeys = {"imagePath", "image"};
    families.push_back(products);

    RecordFamily categories = makeFamily("categories", "Category");
    categories.required = {"name"};
    // "status" is typed per family: a whole number for products, a binary flag here, a boolean for
    // employees. Sharing one rule would change what some families store.
    categories.rules = {{"status", K::BinaryFlag}};
    families.push_back(categories);

    for (const auto& [key, label] : {std::pair{"customers", "Customer"}, std::pair{"suppliers", "Supplier"}}) {
        RecordFamily party = makeFamily(key, label);
        party.required = {"firstName"};
        party.rules = {{"status", K::BinaryFlag}};
        party.imageKeys = {"image"};
        families.push_back(party);
    }

    RecordFamily employees = makeFamily("employees", "Employee");
    employees.required = {"firstName"};
    employees.rules = {{"status", K::Boolean}};
    employees.imageKeys = {"image"};
    families.push_back(employees);

    RecordFamily purchases = makeFamily("purchases", "Purchase");
    purchases.required = {"supplierId"};
    // Without this entry the text check in normalise() would refuse the list of lines.
    purchases.listKeys = {"items"};
    purchases.rules = {{"supplierId", K::Integer}, {"orderTax", K::Real}, {"discount", K::Real},
                       {"shipping", K::Real},      {"subtotal", K::Real}, {"totalAmount", K::Real},
                       {"paidAmount", K::Real},    {"dueAmount", K::Real}};
    families.push_back(purchases);

    RecordFamily barcodes = makeFamily("barcodes", "Barcode");
    barcodes.required = {"barcodeValue"};
    barcodes.rules = {
        {"productId", K::Integer}, {"price", K::Real}, {"sequenceNumber", K::Integer}, {"quantity", K::Integer}};
    barcodes.bulkKey = "barcodes";
    families.push_back(barcodes);

    RecordFamily orders = makeFamily("orders", "Order");
    orders.required = {"orderNumber"};
    orders.rules = {{"subtotal", K::Real},     {"shipping", K::Real},    {"tax", K::Real},
                    {"discount", K::Real},     {"roundoff", K::Real},    {"totalAmount", K::Real},
                    {"cashReceived", K::Real}, {"changeAmount", K::Real}};
    // Both settings are needed: linesAsText lets normalise() parse lines sent as text and makes
    // present() write them as text, while listKeys lets a real list past the text check, which
    // runs first.
    orders.linesAsText = true;
    orders.listKeys = {"items"};
    // The order number is the sale's own key: a sale posted again (a reply lost on the way) is not a second sale.
    orders.uniqueKey = "orderNumber";
    orders.answersSuccessOnly = true;
    families.push_back(orders);

    RecordFamily cash = makeFamily("finance/cash", "Cash transaction");
    cash.required = {"type", "amount"};
    cash.rules = {{"amount", K::Real}};
    cash.choiceField = "type";
    cash.choices = {"cash_in", "cash_out"};
    families.push_back(cash);

    RecordFamily sims = makeFamily("finance/sims", "SIM");
    sims.required = {"name"};
    sims.rules = {{"balance", K::Real}, {"loadAmount", K::Real}, {"salePrice", K::Real}, {"margin", K::Real}};
    families.push_back(sims);

    // "simId" is the application's own id of the SIM, so it is typed but not matched against this service's SIMs.
    RecordFamily packages = makeFamily("finance/sim-packages", "Package");
    packages.required = {"name", "price"};
    // The price is typed before the required check, so an unreadable price is refused for its type
    // and not as missing.
    packages.rules = {{"price", K::Real}, {"simId", K::Integer}};
    families.push_back(packages);

    RecordFamily accounts = makeFamily("finance/accounts", "Account");
    accounts.required = {"bankName", "accountTitle", "accountNumber"};
    accounts.rules = {{"balance", K::Real}, {"status", K::Integer}};
    families.push_back(accounts);

    RecordFamily transfers = makeFamily("finance/digital-transactions", "Transaction");
    transfers.required = {"accountId", "type", "amount"};
    transfers.rules = {{"accountId", K::Integer}, {"amount", K::Real}, {"fee", K::Real}, {"totalAmount", K::Real}};
    // This only declares the link: normalise() checks the type of "accountId", not whether such an
    // account exists.
    transfers.reference = FieldReference{"accountId", "finance/accounts"};
    families.push_back(transfers);

    return families;
}

// Zero, false and an empty list count as values; null, a missing member and a text of blanks do
// not.
bool holdsValue(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return false;
    return !value.isString() || !value.toString().trimmed().isEmpty();
}

} // namespace

const std::vector<RecordFamily>& RecordFamily::all()
{
    // Built on the first call, which C++ makes safe across threads. The vector is not changed
    // afterwards, so references to its entries stay valid.
    static const std::vector<RecordFamily> families = buildFamilies();
    return families;
}

// Works on `fields` in place, so after a refusal they may be half converted and must not be
// stored. The order matters: reserved members go first so they cannot cause a refusal, and typing
// comes before the required check so that a value converted to null counts as missing.
std::optional<QString> RecordFamily::normalise(QJsonObject& fields, bool creating) const
{
    // Ids, stamps and sync marks belong to the service or to the client's own database, never to the record.
    for (const char* reserved : {"id", "serverId", "isSynced", "ownerId", "updatedOn"})
        fields.remove(QLatin1String(reserved));
    for (const QString& key : imageKeys)
        fields.remove(key);
    // A client's own creation date survives only as a text on a create. On an update it is
    // dropped, so the merge keeps the stored one.
    if (!creating || !fields.value("createdOn").isString())
        fields.remove("createdOn");

    // A list or an object where a text belongs would be stored and then break every client's fill of the family.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const bool typed =
            std::any_of(rules.begin(), rules.end(), [&](const FieldRule& r) { return r.name == it.key(); });
        if (!typed && !listKeys.contains(it.key()) && (it->isArray() || it->isObject()))
            return QStringLiteral("The field \"%1\" must be a text").arg(it.key());
    }

    for (const FieldRule& rule : rules) {
        // An absent member stays absent: no default is filled in, and an update does not touch it.
        if (!fields.contains(rule.name))
            continue;
        const auto typed = FieldConverter::convert(fields.value(rule.name), rule.kind);
        if (!typed)
            return QStringLiteral("The field \"%1\" must be %2").arg(rule.name, FieldConverter::describe(rule.kind));
        fields.insert(rule.name, *typed);
    }

    if (linesAsText && fields.contains("items")) {
        // The lines are stored as a list whether the client sent the list itself or its JSON text.
        QJsonValue items = fields.value("items");
        if (items.isString()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(items.toString().toUtf8(), &error);
            // Undefined is neither a list nor null, so the check below refuses it. The text "[]"
            // becomes an empty list, while "{}" or broken JSON is refused.
            items = error.error == QJsonParseError::NoError && document.isArray() ? QJsonValue(document.array())
                                                                                  : QJsonValue(QJsonValue::Undefined);
        }
        if (!items.isArray() && !items.isNull())
            return QStringLiteral("The field \"items\" must be a list");
        fields.insert("items", items);
    }

    // An update may leave a required member out, but it may not blank it.
    for (const QString& name : required) {
        // For a family requiring "name", an update of {} passes, an update with a blank "name" is
        // refused, and a create fails in both cases.
        if ((creating || fields.contains(name)) && !holdsValue(fields.value(name)))
            return QStringLiteral("The field \"%1\" is required").arg(name);
    }
    // A value that is not a text reads as an empty one here, which is not among the choices, so it
    // is refused too. The comparison is exact, including case.
    if (!choiceField.isEmpty() && fields.contains(choiceField) &&
        !choices.contains(fields.value(choiceField).toString()))
        return QStringLiteral("The field \"%1\" must be one of: %2")
            .arg(choiceField, choices.join(QStringLiteral(", ")));
    return std::nullopt;
}

QJsonObject RecordFamily::present(const StoredRecord& record) const
{
    QJsonObject out = record.data;
    // Set after copying the data, so the row's own id wins over a stored member of that name.
    out.insert("id", record.id);
    // The client's own date is shown when it sent one, otherwise the time the row was stored.
    if (!out.value("createdOn").isString())
        out.insert("createdOn", record.createdAt);
    out.insert("updatedOn", record.updatedAt);
    if (linesAsText) {
        out.insert("serverId", record.id);
        const QJsonValue items = out.value("items");
        // Lines that are null or absent are passed on unchanged, so "items" is not a text in every
        // reply.
        if (items.isArray())
            out.insert("items", QString::fromUtf8(QJsonDocument(items.toArray()).toJson(QJsonDocument::Compact)));
    }
    return out;
}
