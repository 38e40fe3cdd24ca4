/*
 * Turns the Authorization header into a Caller, or into a 401 reply. The token text is cut from
 * the header, checked by the codec against the current time, and its "uid" claim is looked up in
 * the user store. Each failing step goes through refuse(), so a caller that gets nothing back must
 * return without writing a reply.
 */
#include "request_authenticator.h"

#include "http_json.h"
#include "iso_time.h"
#include "jwt_codec.h"
#include "user_store.h"

#include <httplib.h>

namespace {

constexpr char bearerPrefix[] = "bearer ";

std::optional<QString> bearerToken(const httplib::Request& request)
{
    if (!request.has_header("Authorization"))
        return std::nullopt;
    const QString value = QString::fromStdString(request.get_header_value("Authorization")).trimmed();
    if (!value.startsWith(QLatin1String(bearerPrefix), Qt::CaseInsensitive))
        return std::nullopt;
    // The array size counts the closing zero, so 8 - 1 = 7 characters are skipped: "Bearer abc"
    // gives "abc".
    return value.mid(int(sizeof bearerPrefix) - 1).trimmed();
}

void refuse(httplib::Response& response, const QString& message)
{
    response.set_header("WWW-Authenticate", "Bearer");
    HttpJson::send(response, 401, QJsonObject{{"success", false}, {"message", message}, {"code", "UNAUTHENTICATED"}});
}

} // namespace

RequestAuthenticator::RequestAuthenticator(const JwtCodec& codec, const UserStore& users)
    : m_codec(codec), m_users(users)
{
}

bool RequestAuthenticator::hasBearer(const httplib::Request& request)
{
    return request.has_header("Authorization");
}

std::optional<Caller> RequestAuthenticator::authenticate(const httplib::Request& request,
                                                         httplib::Response& response) const
{
    const std::optional<QString> token = bearerToken(request);
    if (!token || token->isEmpty()) {
        refuse(response, QStringLiteral("Authentication required"));
        return std::nullopt;
    }
    const auto claims = m_codec.verify(*token, IsoTime::nowSeconds());
    if (!claims) {
        refuse(response, QStringLiteral("Invalid or expired token"));
        return std::nullopt;
    }
    // A missing or non-integer claim reads as 0 here, so the lookup decides. Name and role come
    // from the stored user, not from the token.
    const auto user = m_users.findById(claims->value("uid").toInteger());
    if (!user) {
        refuse(response, QStringLiteral("Invalid or expired token"));
        return std::nullopt;
    }
    return Caller{user->id, user->ownerId(), user->name, user->role};
}
