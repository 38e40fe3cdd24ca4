/*
 * Serves the settings of a tenant over HTTP: one GET for the whole object and one POST per
 * section. A save passes through authentication, the wire check, body parsing and readSection(),
 * which keeps just the members listed for that section and converts them to their stored type. The
 * store then merges the result over the tenant's existing settings, and savedReply() wraps the
 * full merged object. Business settings have their own path because they arrive as a form that may
 * carry a logo image, while the other sections are JSON bodies.
 */
#include "settings_routes.h"

#include "field_converter.h"
#include "form_reader.h"
#include "http_json.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "settings_store.h"
#include "upload_store.h"
#include "wire_check.h"

#include <httplib.h>

#include <cstring>
#include <vector>

namespace {

// One accepted member of a section: its JSON name and the type its value is converted to before it
// is stored.
struct SectionField
{
    const char* name;
    FieldKind kind;
};

// Flags are stored as 1 and 0: the application reads only the integer 1 as true in the settings it fetches.
const std::vector<SectionField>& sectionFields(const char* section)
{
    static const std::vector<SectionField> business = {{"companyName", FieldKind::Text}, {"tagline", FieldKind::Text},
                                                       {"phone", FieldKind::Text},       {"whatsapp", FieldKind::Text},
                                                       {"email", FieldKind::Text},       {"website", FieldKind::Text},
                                                       {"address", FieldKind::Text},     {"ntn", FieldKind::Text}};
    static const std::vector<SectionField> receipt = {{"printerType", FieldKind::Text},
                                                      {"showLogo", FieldKind::BinaryFlag},
                                                      {"showAddress", FieldKind::BinaryFlag},
                                                      {"showPhone", FieldKind::BinaryFlag},
                                                      {"showTaxBreakdown", FieldKind::BinaryFlag},
                                                      {"footerMessage", FieldKind::Text}};
    static const std::vector<SectionField> tax = {{"currency", FieldKind::Text},
                                                  {"currencyPosition", FieldKind::Text},
                                                  {"taxPercent", FieldKind::Real},
                                                  {"enableTax", FieldKind::BinaryFlag},
                                                  {"rounding", FieldKind::Text}};
    static const std::vector<SectionField> security = {{"posPin", FieldKind::Text}};
    if (std::strcmp(section, "business") == 0)
        return business;
    if (std::strcmp(section, "receipt") == 0)
        return receipt;
    if (std::strcmp(section, "tax") == 0)
        return tax;
    // Any name not matched above ends up here, so a new section needs its own comparison before
    // this line, or it would be saved with the security fields.
    return security;
}

// The section's members present in `input`, typed; a refusal text when one cannot be read. Members of other
// sections are ignored, so a section save never changes another section.
std::optional<QString> readSection(const char* section, const QJsonObject& input, QJsonObject* out)
{
    for (const SectionField& field : sectionFields(section)) {
        const QLatin1String name(field.name);
        // An absent member is skipped rather than cleared, so the merge keeps its stored value: a
        // tax body with only "taxPercent" leaves "currency" as it was.
        if (!input.contains(name))
            continue;
        // The first unreadable member ends the whole save. Members converted earlier may already
        // be in `out`, so callers must drop it when a refusal comes back.
        const auto value = FieldConverter::convert(input.value(name), field.kind);
        if (!value)
            return QStringLiteral("The field \"%1\" must be %2").arg(name, FieldConverter::describe(field.kind));
        // A value converted to null is inserted too; it then replaces the stored one and
        // withoutNulls() hides it from replies.
        out->insert(name, *value);
    }
    return std::nullopt;
}

// Members without a value are left out: the application's reader takes a missing member as "not set".
QJsonObject withoutNulls(const QJsonObject& settings)
{
    QJsonObject out;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (!it.value().isNull())
            out.insert(it.key(), it.value());
    }
    return out;
}

// Builds the message from the section name, so "tax" becomes "Tax settings saved". The name must
// not be empty, since its first character is replaced.
QJsonObject savedReply(const char* section, const QJsonObject& settings)
{
    QString label = QString::fromLatin1(section);
    label[0] = label[0].toUpper();
    return QJsonObject{
        {"success", true}, {"message", label + QStringLiteral(" settings saved")}, {"data", withoutNulls(settings)}};
}

} // namespace

SettingsRoutes::SettingsRoutes(const ServiceContext& context) : m_context(context) {}

// The handlers capture this object, so it has to stay alive as long as the server can call them.
void SettingsRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/settings", [this](const auto& request, auto& response) { read(request, response); });
    server.Post("/api/v1/settings/business",
                [this](const auto& request, auto& response) { saveBusiness(request, response); });
    for (const char* section : {"receipt", "tax", "security"}) {
        // `section` is captured as a pointer; that holds after the loop because it points to a
        // string literal, which lives as long as the program.
        server.Post(std::string("/api/v1/settings/") + section, [this, section](const auto& request, auto& response) {
            saveJsonSection(request, response, section);
        });
    }
}

void SettingsRoutes::read(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // The owner id, not the user id, selects the settings, so users who share an owner read the
    // same object.
    HttpJson::send(response, 200, withoutNulls(m_context.settings->load(caller->ownerId)));
}

void SettingsRoutes::saveBusiness(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    QString error;
    const auto input = FormReader::read(request, &error);
    if (!input)
        return HttpJson::fail(response, 400, error);
    QJsonObject section;
    // Status 400 above means the form itself could not be read; 422 means it was read but a field
    // has the wrong type.
    if (auto refusal = readSection("business", input->fields, &section))
        return HttpJson::fail(response, 422, *refusal);

    // The logo changes only with a new file; the old upload is removed once the new path is stored.
    QString oldLogo;
    if (input->image) {
        // The old path must be read before the merge below overwrites it.
        oldLogo = m_context.settings->load(caller->ownerId).value("logoPath").toString();
        // "logoPath" is not among the business fields, so a form field of that name is ignored and
        // the path is set only from a stored upload.
        section.insert("logoPath", m_context.uploads->save(*input->image));
    }
    const QJsonObject settings = m_context.settings->merge(caller->ownerId, section);
    // Empty when no image was sent or no logo was stored before; in both cases there is nothing to
    // remove.
    if (!oldLogo.isEmpty())
        m_context.uploads->discard(oldLogo);
    HttpJson::send(response, 200, savedReply("business", settings));
}

void SettingsRoutes::saveJsonSection(const httplib::Request& request, httplib::Response& response,
                                     const char* section) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // On a bad body objectBody() is given the response itself, so this handler just returns.
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    QJsonObject values;
    if (auto refusal = readSection(section, *body, &values))
        return HttpJson::fail(response, 422, *refusal);
    HttpJson::send(response, 200, savedReply(section, m_context.settings->merge(caller->ownerId, values)));
}
