/*
 * Serves the account routes: registration, sign-in, the user list of a tenant and password change.
 * Each handler checks in steps and returns at the first failure; when a helper that was handed the
 * response reports failure, the handler returns without writing a reply of its own. Sign-in and
 * the registration of a new owner end in a signed token, and later requests are tied to a user and
 * a tenant through the caller that authentication yields. Handlers share only the service context.
 */
#include "auth_routes.h"

#include "caller.h"
#include "http_json.h"
#include "iso_time.h"
#include "jwt_codec.h"
#include "password_hasher.h"
#include "request_authenticator.h"
#include "service_context.h"
#include "user_store.h"

#include <QJsonArray>
#include "wire_check.h"

#include <httplib.h>

#include <algorithm>

namespace {

// A text member, trimmed unless asked otherwise; nothing when present with another type.
std::optional<QString> textMember(const QJsonObject& body, const char* key, bool trim = true)
{
    // Three outcomes: a missing or null member gives an empty text, a text gives itself, and
    // another type gives nothing. So null becomes "", " Ann " becomes "Ann" and 5 becomes nullopt,
    // which lets callers tell "not given" from "wrong type".
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return trim ? value.toString().trimmed() : value.toString();
}

bool isEmail(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != text.lastIndexOf(QLatin1Char('@')))
        return false;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    const bool hasSpace = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    return !hasSpace && dot > 0 && dot < domain.size() - 1;
}

// Usernames sign in like e-mail addresses, so they hold no "@" and no blank; short ones are allowed because the
// application derives a sub-user's username from the part of its e-mail address before the "@".
bool isUsername(const QString& text)
{
    return !text.isEmpty() && text.size() <= 64 && std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('@') || c.category() == QChar::Other_Control;
    });
}

QString conflictMessage(UserStore::Conflict conflict)
{
    return conflict == UserStore::Conflict::Email ? QStringLiteral("Email already registered")
                                                  : QStringLiteral("Username already taken");
}

// Owner above admin above every other role; a caller may register no role above its own.
int roleRank(const QString& role)
{
    // Case is ignored, so "Owner" also ranks 2. An unknown role ranks 0, level with "staff".
    if (role.compare(QLatin1String("owner"), Qt::CaseInsensitive) == 0)
        return 2;
    if (role.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

void refusePasswordChange(httplib::Response& response, int status, const QString& message)
{
    // Password change replies carry both "status" and "success", so its refusals go through here
    // instead of HttpJson::fail.
    HttpJson::send(response, status, QJsonObject{{"status", false}, {"success", false}, {"message", message}});
}

} // namespace

AuthRoutes::AuthRoutes(const ServiceContext& context) : m_context(context) {}

void AuthRoutes::install(httplib::Server& server)
{
    // The handlers capture this object by pointer, so it must stay alive and in place as long as
    // the server can call them.
    server.Post("/api/v1/auth/register",
                [this](const auto& request, auto& response) { registerUser(request, response); });
    server.Post("/api/v1/auth/login", [this](const auto& request, auto& response) { login(request, response); });
    server.Get("/api/v1/auth/users", [this](const auto& request, auto& response) { users(request, response); });
    server.Post("/api/v1/auth/change-password",
                [this](const auto& request, auto& response) { changePassword(request, response); });
}

void AuthRoutes::registerUser(const httplib::Request& request, httplib::Response& response) const
{
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;

    // A bearer token makes this a sub-user registration under the token's tenant; without one it registers a new
    // owner, and a parent id without a token is refused rather than trusted.
    std::optional<Caller> caller;
    if (RequestAuthenticator::hasBearer(request)) {
        // A bearer token that fails authentication ends the request; it does not fall back to
        // registering a new owner.
        caller = m_context.auth->authenticate(request, response);
        if (!caller)
            return;
    } else if (!body->value("parentId").isNull() && !body->value("parentId").isUndefined()) {
        response.set_header("WWW-Authenticate", "Bearer");
        return HttpJson::fail(response, 401, QStringLiteral("Registering a sub-user needs the owner's token"));
    }

    const auto name = textMember(*body, "name");
    const auto username = textMember(*body, "username");
    const auto email = textMember(*body, "email");
    // Passwords are not trimmed, because blanks at either end are part of them.
    const auto password = textMember(*body, "password", false);
    const auto role = textMember(*body, "role");
    // Catches only members of the wrong type. Missing ones arrive here as empty texts and are
    // judged below.
    if (!name || !username || !email || !password || !role)
        return HttpJson::fail(response, 422, QStringLiteral("Name, username, email, password and role must be texts"));

    if (name->isEmpty())
        return HttpJson::fail(response, 422, QStringLiteral("The name is required"));
    // An empty address passes for now, since a sub-user may have just a username; the branches
    // below decide whether it is required.
    if (!email->isEmpty() && !isEmail(*email))
        return HttpJson::fail(response, 422, QStringLiteral("The email address is not valid"));
    if (!username->isEmpty() && !isUsername(*username))
        return HttpJson::fail(response, 422, QStringLiteral("The username may not contain blanks or \"@\""));
    // QString counts UTF-16 units, so a character outside the basic plane counts as two.
    if (password->size() < minimumPasswordLength)
        return HttpJson::fail(
            response, 422, QStringLiteral("The password must have at least %1 characters").arg(minimumPasswordLength));

    UserRecord user;
    user.name = *name;
    user.username = *username;
    user.email = *email;
    if (caller) {
        if (email->isEmpty() && username->isEmpty())
            return HttpJson::fail(response, 422, QStringLiteral("An email address or a username is required"));
        // The parent comes from the token and not from the body, so a user registered by an admin
        // belongs to the tenant's owner, not to the admin.
        user.parentId = caller->ownerId;
        user.role = role->isEmpty() ? QStringLiteral("staff") : *role;
        if (user.role.compare(QLatin1String("owner"), Qt::CaseInsensitive) == 0)
            return HttpJson::fail(response, 422, QStringLiteral("A sub-user cannot have the role owner"));
        // An admin (1) may register "staff" (0) or another admin (1), while a staff caller (0)
        // asking for "admin" (1) gets 403.
        if (roleRank(user.role) > roleRank(caller->role))
            return HttpJson::fail(response, 403,
                                  QStringLiteral("Your role cannot register a user with the role %1").arg(user.role));
    } else {
        if (email->isEmpty())
            return HttpJson::fail(response, 422, QStringLiteral("The email address is required"));
        // Any role text in the body is ignored here: registering without a token makes an owner.
        user.role = QStringLiteral("owner");
    }
    // Hashing waits until the checks above have passed, so a refused request does not pay for it.
    user.passwordHash = PasswordHasher::hash(*password);

    const auto created = m_context.users->create(user);
    // The conflict must be ruled out first, because std::get for the record throws when the
    // variant holds a conflict.
    if (const auto* conflict = std::get_if<UserStore::Conflict>(&created))
        return HttpJson::fail(response, 409, conflictMessage(*conflict));
    const UserRecord& stored = std::get<UserRecord>(created);

    QJsonObject reply{{"success", true}, {"user", stored.toJson()}};
    if (caller) {
        reply.insert("message", QStringLiteral("User registered"));
    } else {
        reply.insert("message", QStringLiteral("Registration successful"));
        // Only a new owner is signed in by registering. A sub-user's reply has no token, as the
        // caller is acting under its own.
        reply.insert("token", issueToken(stored));
    }
    HttpJson::send(response, 201, reply);
}

void AuthRoutes::login(const httplib::Request& request, httplib::Response& response) const
{
    if (!WireCheck::admit(m_context, request, response))
        return;
    const auto body = HttpJson::objectBody(request.body, response);
    if (!body)
        return;
    // The "email" member may also hold a username; the lookup takes either.
    const auto identifier = textMember(*body, "email");
    const auto password = textMember(*body, "password", false);
    if (!identifier || !password || identifier->isEmpty() || password->isEmpty())
        return HttpJson::fail(response, 422, QStringLiteral("Email and password are required"));

    const auto user = m_context.users->findByIdentifier(*identifier);
    // An unknown user is still verified against a decoy hash, so that the reply time tells little
    // about whether the account exists. The shared 401 message below keeps the two cases alike as
    // well.
    const bool valid = PasswordHasher::verify(user ? user->passwordHash : PasswordHasher::decoy(), *password);
    if (!user || !valid)
        return HttpJson::fail(response, 401, QStringLiteral("Invalid email or password"));

    HttpJson::send(response, 200,
                   QJsonObject{{"success", true},
                               {"message", QStringLiteral("Login successful")},
                               {"token", issueToken(*user)},
                               {"user", user->toJson()}});
}

void AuthRoutes::users(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    QJsonArray users;
    // Selected by the owner's id and not the caller's own, so a sub-user is given the list of its
    // whole tenant.
    for (const UserRecord& user : m_context.users->tenant(caller->ownerId))
        users.append(user.toJson());
    HttpJson::send(response, 200, QJsonObject{{"success", true}, {"users", users}});
}

void AuthRoutes::changePassword(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = m_context.auth->authenticate(request, response);
    if (!caller)
        return;
    if (!WireCheck::admit(m_context, request, response))
        return;
    // Parsed without handing over the response, so that a malformed body is refused in this
    // route's own reply form.
    const auto body = HttpJson::parseObject(request.body);
    if (!body)
        return refusePasswordChange(response, 400, QStringLiteral("The request body must be a JSON object"));
    const auto current = textMember(*body, "current_password", false);
    const auto next = textMember(*body, "new_password", false);
    const auto confirmation = textMember(*body, "new_password_confirmation", false);
    // An empty confirmation needs no test here: the new password is not empty, so the comparison
    // below refuses it.
    if (!current || !next || !confirmation || current->isEmpty() || next->isEmpty())
        return refusePasswordChange(response, 422, QStringLiteral("The current and the new password are required"));
    if (*next != *confirmation)
        return refusePasswordChange(response, 422, QStringLiteral("The new password confirmation does not match"));
    if (next->size() < minimumPasswordLength)
        return refusePasswordChange(
            response, 422, QStringLiteral("The password must have at least %1 characters").arg(minimumPasswordLength));

    const auto user = m_context.users->findById(caller->userId);
    // A user that no longer exists gets the same answer as a wrong password.
    if (!user || !PasswordHasher::verify(user->passwordHash, *current))
        return refusePasswordChange(response, 422, QStringLiteral("The current password is incorrect"));
    m_context.users->setPasswordHash(user->id, PasswordHasher::hash(*next));
    HttpJson::send(response, 200,
                   QJsonObject{{"status", true}, {"success", true}, {"message", QStringLiteral("Password changed")}});
}

QString AuthRoutes::issueToken(const UserRecord& user) const
{
    // Read once, so "exp" lies exactly one lifetime after "iat": with now at 1000 and a lifetime
    // of 3600, it is 4600.
    const qint64 now = IsoTime::nowSeconds();
    return m_context.tokens->sign(QJsonObject{
        {"sub", QString::number(user.id)},
        {"uid", user.id},
        {"oid", user.ownerId()},
        {"role", user.role},
        {"iat", now},
        {"exp", now + m_context.tokenLifetimeSeconds},
    });
}
