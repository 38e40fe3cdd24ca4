/*
 * Opens, closes and lists cash-register shifts over HTTP. Each handler authenticates first and
 * then runs the wire check; open and close go on to parse the body and its amounts before they
 * touch the shift store. The store answers nothing when the user's shift is in the wrong state,
 * and the handler turns that into an error status. User and owner come from the authenticated
 * caller, never from the body.
 */
#include "shift_routes.h"

#include "field_converter.h"
#include "http_json.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "shift_store.h"
#include "wire_check.h"

#include <httplib.h>

namespace {

// A required amount of the body; nothing when it is missing or not a number.
std::optional<double> amount(const QJsonObject& body, const char* key)
{
    // A missing key yields an undefined value, and a conversion may succeed with null; both must
    // count as "no amount". A real 0 passes, so a drawer can open with 0 cash.
    const auto value = FieldConverter::convert(body.value(QLatin1String(key)), FieldKind::Real);
    if (!value || value->isNull())
        return std::nullopt;
    return value->toDouble();
}

} // namespace

ShiftRoutes::ShiftRoutes(const ServiceContext& context) : m_context(context) {}

// The handlers keep a pointer to this object, so it must outlive the server's use of them.
void ShiftRoutes::install(httplib::Server& server)
{
    server.Post("/api/v1/shifts/open", [this](const auto& request, auto& response) { open(request, response); });
    server.Post("/api/v1/shifts/close", [this](const auto& request, auto& response) { close(request, response); });
    server.Get("/api/v1/shifts/history", [this](const auto& request, auto& response) { history(request, response); });
}

void ShiftRoutes::open(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    const auto cashInHand = amount(*body, "cashInHand");
    if (!cashInHand)
        return HttpJson::fail(response, 422, QStringLiteral("The field \"cashInHand\" must be a number"));

    // The store does the check for an open shift and the insert together; testing beforehand here
    // would leave a gap between two simultaneous requests.
    const auto shift = m_context.shifts->open(caller->ownerId, caller->userId, *cashInHand);
    if (!shift)
        return HttpJson::fail(response, 409, QStringLiteral("A shift is already open for this user"));
    HttpJson::send(response, 200,
                   QJsonObject{{"success", true},
                               {"message", QStringLiteral("Shift opened")},
                               {"id", shift->value("id")},
                               {"data", *shift}});
}

void ShiftRoutes::close(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    const auto closingCash = amount(*body, "closingCash");
    const auto cashSales = amount(*body, "cashSales");
    // Both amounts are required, and one message covers either being absent, so nothing is closed
    // on half the figures.
    if (!closingCash || !cashSales)
        return HttpJson::fail(response, 422, QStringLiteral("\"closingCash\" and \"cashSales\" must be numbers"));

    // No shift id is passed: the store finds the user's active shift, and a second close in a row
    // therefore gets 404.
    const auto shift = m_context.shifts->close(caller->ownerId, caller->userId, *closingCash, *cashSales);
    if (!shift)
        return HttpJson::fail(response, 404, QStringLiteral("No open shift for this user"));
    HttpJson::send(response, 200,
                   QJsonObject{{"success", true},
                               {"message", QStringLiteral("Shift closed")},
                               {"id", shift->value("id")},
                               {"data", *shift}});
}

void ShiftRoutes::history(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // Sends the bare array, without the "success" and "data" wrapper that open and close use.
    HttpJson::send(response, 200, m_context.shifts->history(caller->ownerId));
}
