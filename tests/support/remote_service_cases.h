#pragma once

#include "core/models/party_record.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the tests of the remote services share: the replies and files they script, the checks of a
// request, how a call ended, and the table that runs each operation of a family once per outcome
// (success, refusal, a body that is not JSON, a time-out) against the fake vendor service.
namespace remote_cases {

using Request = FakeVendorService::Request;
using Answer = FakeVendorService::Answer;

inline const QString kToken = QStringLiteral("tok-7");
// The time-out tests shorten the limit to this; a late reply comes well after it.
constexpr int kTimeoutLimitMs = 200;
constexpr int kLateReplyMs = 800;

// ---- Replies and files

// A reply that comes after the shortened limit.
Answer late(QByteArray body = "{}", int status = 200);
// An HTML page (a proxy's or a gateway's) with `status`.
Answer html(int status);
// An endpoint where nothing listens any more, so a call cannot connect.
QString closedEndpoint();

// Writes `content` to `path`, making its directory; the path, or empty (and a failure) when it cannot.
QString writeFile(const QString& path, const QByteArray& content);
// The same at `relativePath` inside the application's own data directory.
QString writeOwnFile(const QString& relativePath, const QByteArray& content);

// ---- Requests and results as text

// The JSON object a request carried; an empty object when the body is not one.
QJsonObject sentBody(const Request& request);
// The multipart fields of a request as "name=value" lines in wire order.
QStringList fieldLines(const Request& request);

QString jsonText(const QJsonObject& object);
QString jsonText(const QJsonArray& list);
QString boolText(bool value);

// A server list of customers or suppliers, one "serverId|full name|email|active|picture|createdOn" a party.
QString partyLine(const PartyRecord& party);
template <typename Party> QString partyLines(const QList<Party>& parties)
{
    QStringList lines;
    for (const PartyRecord& party : parties)
        lines << partyLine(party);
    return lines.join(QLatin1Char(';'));
}

// The kinds of request: JSON header and body; JSON header without a body; neither; a multipart form.
void expectJsonBody(const Request& request);
void expectJsonHeaderOnly(const Request& request);
void expectBodyless(const Request& request);
void expectMultipart(const Request& request);
// A multipart form of exactly `lines` (as `fieldLines` gives them) and no file.
void expectForm(const Request& request, const QStringList& lines);

// One call and the request it must send.
struct RequestCase
{
    const char* name;
    std::function<void()> call;
    QString method;
    QString path;          // as the fake service sees it, "/api/v1/…"
    QJsonObject body = {}; // the JSON object sent; empty where none is
    bool json = true;      // sent with "Content-Type: application/json"
};

// Runs each call against `fake` (scripted by the test) and checks its request: method, path,
// `token` as bearer, content type and body; `alsoCheck` adds what a family checks on every request.
void expectRequests(FakeVendorService& fake, const QString& token, const std::vector<RequestCase>& cases,
                    const std::function<void(const Request&)>& alsoCheck = {});

// ---- How a call ended

// `kind` is "ok" or the failure's class; `text` is the result rendered as text, the PosError's
// message or the failure's own text.
struct Outcome
{
    QString kind;
    QString text;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

Outcome ok(const QString& result = {});
Outcome posError(const QString& message);
Outcome timeoutError();
Outcome decodeError();

// Runs `run` (which awaits a call and renders its result) and tells how it ended.
Outcome outcomeOf(const std::function<QString()>& run);

// Awaits `task` and gives the empty text: for a call whose result is checked elsewhere.
template <typename T> QString noResult(QCoro::Task<T> task)
{
    await(std::move(task));
    return {};
}

// How awaiting `task` ended; its result is not rendered.
template <typename T> Outcome outcomeOf(QCoro::Task<T> task)
{
    return outcomeOf([&task] { return noResult(std::move(task)); });
}

// An expected outcome without a text checks the kind alone (transport and decoding texts belong to
// RestClient).
void expectOutcome(const Outcome& actual, const Outcome& expected, const std::string& name);

// One scripted reply and the outcome the call must reach with it.
struct OutcomeCase
{
    const char* name;
    QString method;
    QString path; // as the fake service sees it, "/api/v1/…"
    Answer answer;
    std::function<Outcome()> call;
    Outcome expected;
};

// Runs every case against `fake`, each with its own script.
void runOutcomeCases(FakeVendorService& fake, const std::vector<OutcomeCase>& cases);

// A call that answers whether its status was 200 without reading the body: true for a 200 HTML
// page, false for each of `refusals` answered with `refusedBody`. `afterEach` runs after every call
// with the status it got.
void expectTrueOnlyOn200(FakeVendorService& fake, const QString& method, const QString& path,
                         const std::function<bool()>& call, const QByteArray& refusedBody,
                         std::initializer_list<int> refusals = {201, 404, 500},
                         const std::function<void(int)>& afterEach = {});

// ---- The table of a family's operations (each check runs against a fresh fake service)

// For `Operation::label`: the operation writes no status line.
inline const QString kNoStatusLine;

struct Operation
{
    std::string name;
    QString method;
    QString path; // as the fake service sees it, "/api/v1/…"
    QByteArray successBody = "{}";
    std::function<QString()> run = {}; // awaits the operation with kToken and renders its result as text
    QString expectedResult = {};       // what `run` renders for `successBody`
    QString failureMessage = {};       // a refusal's message; empty: the reply body is the message
    bool decodesBody = true;           // whether a success that is not JSON fails the call
    // The checks of the success's request beyond method, path and token.
    std::function<void(const Request&)> checkRequest = [](const Request&) {};
    int successStatus = 200;
    // The diagnostic line "<label><status>" the operation writes (kNoStatusLine: none); then the log
    // must hold neither the token nor a refusal's body. Unset, the table leaves the log alone.
    std::optional<QString> label = std::nullopt;
};

// The success: the request goes out as described and the result is the expected one.
void expectSuccess(const Operation& operation);
// A reply with `status` fails with the operation's message (or, where it has none, `body`).
void expectRefusal(const Operation& operation, int status, const QByteArray& body);
// For an operation whose success is 200: any other status, 201 too, fails the same way whatever the
// body says.
void expectRefusals(const Operation& operation);
// The success's status with an HTML page: a decoding failure where the reply is read, else the result.
void expectNonJsonSuccess(const Operation& operation);
// No reply within the shortened limit: the time-out, naming the limit, passes unchanged.
void expectTimeout(const Operation& operation);
// The diagnostic lines written while every operation of `operations` succeeds once, in order.
QStringList linesOfSuccesses(const std::vector<Operation>& operations);

} // namespace remote_cases
