/*
 * Reads the shop's settings with one GET and writes them back through four separate POSTs, each
 * carrying one section of a full Settings record. The receipt, tax and security saves build a JSON
 * body with orNull and hand it to saveSection, while the business save goes out as a multipart
 * form because it may carry a logo. A refused status makes a save answer false but makes the read
 * throw. Nothing is kept between calls: the token comes in with each one, and the requests go
 * through the shared RestClient.
 */
#include "core/services/server_side_services/remote_setting_service.h"

#include "core/logging.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

#include <QJsonObject>

namespace {

// An empty optional becomes an explicit JSON null, so the key stays in the body; a held empty text
// goes out as "", which is a different value.
QJsonValue orNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The test asks whether a value is held, not what it is: a held false is sent as false, and only
// an empty optional as null.
QJsonValue orNull(const std::optional<bool>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The parameters are taken by value so that the coroutine owns them: saveReceipt, for one, returns
// this task while its own local body goes out of scope.
QCoro::Task<bool> saveSection(QString path, QJsonObject body, QString label, QString token)
{
    auto sending = RestClient::instance().send("POST", path, body, token);
    auto answering = remote::succeeded(std::move(sending), 200, label);
    co_return co_await std::move(answering);
}

} // namespace

QCoro::Task<std::optional<Settings>> RemoteSettingsService::getSettings(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/settings"), std::nullopt, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch settings"));
    // Awaited outside the try, so a refused status or a failed connection still reaches the caller
    // as an exception; only a failure to decode ends in an empty result.
    const RestReply reply = co_await std::move(expecting);
    // An unreadable record is not a failure: the caller falls back to default settings. The reason is
    // not logged, since it may quote a value of the record.
    try {
        co_return Settings::fromMap(reply.jsonObject().toVariantMap());
    } catch (const std::exception&) {
        qCDebug(lcNetwork) << "The server's settings could not be read as a settings record";
    }
    co_return std::nullopt;
}

QCoro::Task<bool> RemoteSettingsService::saveBusiness(Settings settings, QString token)
{
    // Form parts carry plain text and have no null, so here, unlike in the JSON sections, a
    // missing value and an empty one look the same to the server.
    const auto text = [](const std::optional<QString>& value) { return value.value_or(QString()); };
    const QList<MultipartField> fields{
        {QStringLiteral("companyName"), text(settings.companyName)},
        {QStringLiteral("tagline"), text(settings.tagline)},
        {QStringLiteral("phone"), text(settings.phone)},
        {QStringLiteral("whatsapp"), text(settings.whatsapp)},
        {QStringLiteral("email"), text(settings.email)},
        {QStringLiteral("website"), text(settings.website)},
        {QStringLiteral("address"), text(settings.address)},
        {QStringLiteral("ntn"), text(settings.ntn)},
    };
    // Only a logo file of this installation is read; a server path or a web address is never opened.
    const std::optional<FilePart> logo = remote::ownPicture(settings.logoPath.value_or(QString()));
    auto sending = RestClient::instance().sendForm("POST", QStringLiteral("/settings/business"), fields, logo, token);
    const RestReply reply = co_await std::move(sending);
    remote::logStatus(QStringLiteral("BUSINESS STATUS: "), reply.status);
    remote::logBody(QStringLiteral("BUSINESS BODY: "), reply.text());
    co_return reply.status == 200;
}

QCoro::Task<bool> RemoteSettingsService::saveReceipt(Settings settings, QString token)
{
    const QJsonObject body{
        {QStringLiteral("printerType"), orNull(settings.printerType)},
        {QStringLiteral("showLogo"), orNull(settings.showLogo)},
        {QStringLiteral("showAddress"), orNull(settings.showAddress)},
        {QStringLiteral("showPhone"), orNull(settings.showPhone)},
        {QStringLiteral("showTaxBreakdown"), orNull(settings.showTaxBreakdown)},
        {QStringLiteral("footerMessage"), orNull(settings.footerMessage)},
    };
    return saveSection(QStringLiteral("/settings/receipt"), body, QStringLiteral("RECEIPT STATUS: "), std::move(token));
}

QCoro::Task<bool> RemoteSettingsService::saveTax(Settings settings, QString token)
{
    const QJsonObject body{
        {QStringLiteral("currency"), orNull(settings.currency)},
        {QStringLiteral("currencyPosition"), orNull(settings.currencyPosition)},
        {QStringLiteral("taxPercent"), orNull(settings.taxPercent)},
        {QStringLiteral("enableTax"), orNull(settings.enableTax)},
        {QStringLiteral("rounding"), orNull(settings.rounding)},
    };
    return saveSection(QStringLiteral("/settings/tax"), body, QStringLiteral("TAX STATUS: "), std::move(token));
}

QCoro::Task<bool> RemoteSettingsService::saveSecurity(Settings settings, QString token)
{
    const QJsonObject body{{QStringLiteral("posPin"), orNull(settings.posPin)}};
    return saveSection(QStringLiteral("/settings/security"), body, QStringLiteral("SECURITY STATUS: "),
                       std::move(token));
}
