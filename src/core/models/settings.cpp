/*
 * Converts the settings record between its fields and column maps. Reading goes through one
 * function that takes both a table row and a server object, using two local helpers where those
 * sources differ in form. Writing is split into one map per section, and sectionColumns() merges
 * the four. None of these maps carries id, serverId, updatedOn or isSynced, so a caller that needs
 * them written must add them itself.
 */
#include "core/models/settings.h"

#include "core/models/row_readers.h"

#include <QMetaType>

namespace {

// The server's settings reply may carry its switches as JSON booleans; the table holds 1 or 0.
std::optional<bool> switchValue(const rows::Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    // A JSON boolean is taken before optionalFlag() sees it, because that reader counts only the
    // number 1 as true. So true and 1 give true, false, 0 and 2 give false, and NULL gives
    // nothing.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return rows::optionalFlag(map, key);
}

// Nothing stays nothing and so does a text that spells no number: a tax rate must not silently
// become 0.
std::optional<double> optionalReal(const rows::Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    // Tested first, since an invalid value would otherwise reach the text parsing below and be
    // indistinguishable from unreadable text.
    if (rows::isNothing(value))
        return std::nullopt;
    if (rows::isNumber(value))
        return value.toDouble();
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return parsed;
}

} // namespace

// An unset field appears as NULL and is not left out, so saving the section also clears columns
// that no longer hold a value.
QVariantMap Settings::businessColumns() const
{
    return {
        {QStringLiteral("companyName"), rows::orNull(companyName)},
        {QStringLiteral("logoPath"), rows::orNull(logoPath)},
        {QStringLiteral("tagline"), rows::orNull(tagline)},
        {QStringLiteral("phone"), rows::orNull(phone)},
        {QStringLiteral("whatsapp"), rows::orNull(whatsapp)},
        {QStringLiteral("email"), rows::orNull(email)},
        {QStringLiteral("website"), rows::orNull(website)},
        {QStringLiteral("address"), rows::orNull(address)},
        {QStringLiteral("ntn"), rows::orNull(ntn)},
    };
}

QVariantMap Settings::receiptColumns() const
{
    // The switches are optional, so these calls pick the flagValue() overload for optionals: an
    // unset switch is written as NULL, not as 0.
    return {
        {QStringLiteral("printerType"), rows::orNull(printerType)},
        {QStringLiteral("showLogo"), rows::flagValue(showLogo)},
        {QStringLiteral("showAddress"), rows::flagValue(showAddress)},
        {QStringLiteral("showPhone"), rows::flagValue(showPhone)},
        {QStringLiteral("showTaxBreakdown"), rows::flagValue(showTaxBreakdown)},
        {QStringLiteral("footerMessage"), rows::orNull(footerMessage)},
    };
}

// A taxPercent of NULL means no rate is set and stays distinct from a stored 0; enableTax is
// written independently of it.
QVariantMap Settings::taxColumns() const
{
    return {
        {QStringLiteral("currency"), rows::orNull(currency)},
        {QStringLiteral("currencyPosition"), rows::orNull(currencyPosition)},
        {QStringLiteral("taxPercent"), rows::orNull(taxPercent)},
        {QStringLiteral("enableTax"), rows::flagValue(enableTax)},
        {QStringLiteral("rounding"), rows::orNull(rounding)},
    };
}

// The map holds posPin as the record does, so the rule against logging it covers this map and the
// one from sectionColumns() too.
QVariantMap Settings::securityColumns() const
{
    return {{QStringLiteral("posPin"), rows::orNull(posPin)}};
}

QVariantMap Settings::sectionColumns() const
{
    // The sections have no column in common, so no insert overwrites an earlier entry: 9 + 6 + 5 +
    // 1 gives 21. A column added to two sections would silently take the value of the later one.
    QVariantMap columns = businessColumns();
    columns.insert(receiptColumns());
    columns.insert(taxColumns());
    columns.insert(securityColumns());
    return columns;
}

// Fills a local record field by field. When a strict reader throws, that local is dropped and the
// caller gets no half-read settings. A missing key leaves its field empty, so a partial server
// object is readable.
Settings Settings::fromMap(const rows::Row& map)
{
    Settings settings;
    settings.id = rows::optionalInteger(map, QStringLiteral("id"));
    settings.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    settings.companyName = rows::optionalText(map, QStringLiteral("companyName"));
    settings.logoPath = rows::optionalText(map, QStringLiteral("logoPath"));
    settings.tagline = rows::optionalText(map, QStringLiteral("tagline"));
    settings.phone = rows::optionalText(map, QStringLiteral("phone"));
    settings.whatsapp = rows::optionalText(map, QStringLiteral("whatsapp"));
    settings.email = rows::optionalText(map, QStringLiteral("email"));
    settings.website = rows::optionalText(map, QStringLiteral("website"));
    settings.address = rows::optionalText(map, QStringLiteral("address"));
    settings.ntn = rows::optionalText(map, QStringLiteral("ntn"));
    settings.printerType = rows::optionalText(map, QStringLiteral("printerType"));
    settings.showLogo = switchValue(map, QStringLiteral("showLogo"));
    settings.showAddress = switchValue(map, QStringLiteral("showAddress"));
    settings.showPhone = switchValue(map, QStringLiteral("showPhone"));
    settings.showTaxBreakdown = switchValue(map, QStringLiteral("showTaxBreakdown"));
    settings.footerMessage = rows::optionalText(map, QStringLiteral("footerMessage"));
    settings.currency = rows::optionalText(map, QStringLiteral("currency"));
    settings.currencyPosition = rows::optionalText(map, QStringLiteral("currencyPosition"));
    settings.taxPercent = optionalReal(map, QStringLiteral("taxPercent"));
    settings.enableTax = switchValue(map, QStringLiteral("enableTax"));
    settings.rounding = rows::optionalText(map, QStringLiteral("rounding"));
    settings.posPin = rows::optionalText(map, QStringLiteral("posPin"));
    settings.updatedOn = rows::strictOptionalDate(map, QStringLiteral("updatedOn"));
    // Unwrapped by hand because the reader gives a qint64 and the field is an int; nothing leaves
    // isSynced empty instead of 0.
    if (const auto synced = rows::optionalInteger(map, QStringLiteral("isSynced")))
        settings.isSynced = int(*synced);
    return settings;
}
