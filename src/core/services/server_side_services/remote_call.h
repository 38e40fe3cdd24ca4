#pragma once

#include "core/pos_error.h"
#include "core/services/server_side_services/rest_client.h"

#include <QList>
#include <QString>

#include <optional>

// A reply the server refused: the family's failure message, and the status it came with (so a
// caller can tell "gone already" from a real refusal).
class RemoteRefusal : public PosError
{
public:
    RemoteRefusal(const QString& message, int status) : PosError(message), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

// The steps every remote service repeats: the diagnostic line, the success test, the failure
// message, and the picture part.
namespace remote {

// Writes "<label><status>" to the debug console; nothing when `label` is empty.
void logStatus(const QString& label, int status);

// Writes "<label>" and the start of a reply body to the debug console, its secrets masked: enough
// to see what the server said, never a whole reply.
void logBody(const QString& label, const QString& body);

// Awaits `sending`, writes the diagnostic line, and returns the reply when its status is one of
// `accepted`; otherwise throws RemoteRefusal(failureMessage, status), with the reply body (its
// secrets masked) as the message when `failureMessage` is empty. Transport failures pass unchanged.
QCoro::Task<RestReply> expect(QCoro::Task<RestReply> sending, QList<int> accepted, QString failureMessage,
                              QString label = {});

// Awaits `sending` and answers whether its status is `accepted`; transport failures pass unchanged.
QCoro::Task<bool> succeeded(QCoro::Task<RestReply> sending, int accepted, QString label = {});
// As `succeeded`, but any failure at all gives false.
QCoro::Task<bool> succeededOrFalse(QCoro::Task<RestReply> sending, int accepted, QString label = {});

// A JSON text, or null for nothing.
inline QJsonValue textOrNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// "1" or "0".
inline QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The MIME type registered for the path's extension ("image/png" for ".png"), when it has one.
std::optional<QString> imageMediaType(const QString& path);

// The "image" part for `path`, only when it names an existing file of this installation (inside
// the application's own data directory). A path from the server ("/uploads/…", "http…"), an empty
// one or a missing file gives none, so such a picture is never read and never fails a push.
std::optional<FilePart> ownPicture(const QString& path, std::optional<QString> contentType = std::nullopt);

} // namespace remote
