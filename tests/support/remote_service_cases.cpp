/*
 * Scripts replies on a fake vendor service, runs calls against it and compares the request that
 * went out and the way each call ended with what a test expects. The checks of an Operation follow
 * one path: open a fake scope, script the reply, start a log capture where a label asks for it,
 * run, then inspect. Scripting has to precede the run, and the capture has to be open by then to
 * see its lines. `outcomeOf` turns a result or an exception into an Outcome, so successes and
 * failures are compared alike.
 */
#include "support/remote_service_cases.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "core/platform/app_paths.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace remote_cases {

// The reply is a complete JSON answer and differs from a prompt one just by its delay: 800 ms
// against the shortened limit of 200 ms leaves 600 ms of margin on a slow machine.
Answer late(QByteArray body, int status)
{
    return {status, std::move(body), kLateReplyMs, "application/json"};
}

// The page text is fixed whatever the status, so `html(200)` is a success by status whose body
// cannot be decoded as JSON.
Answer html(int status)
{
    return {status, "<html><body>Bad gateway</body></html>", 0, "text/html"};
}

// The result string is built before the local service is destroyed on return, so the caller gets
// the address of a service that has already gone.
QString closedEndpoint()
{
    FakeVendorService gone;
    return gone.endpoint();
}

// Replaces an existing file, since WriteOnly truncates. A directory that cannot be made shows up
// as the failed open. The failure recorded there does not end the test, so the caller goes on with
// an empty path. The file is closed on return and can be read at once.
QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    file.write(content);
    return path;
}

QString writeOwnFile(const QString& relativePath, const QByteArray& content)
{
    return writeFile(QDir(AppPaths::appDataDir()).filePath(relativePath), content);
}

// An empty body, invalid JSON and a JSON array all give `{}`, which equals the default `body` of a
// RequestCase.
QJsonObject sentBody(const Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QStringList fieldLines(const Request& request)
{
    QStringList lines;
    for (const auto& [name, value] : request.fields)
        lines << name + QLatin1Char('=') + value;
    return lines;
}

// Compact text has no blanks and QJsonObject keeps its keys sorted, so expected texts list keys
// alphabetically: inserting b, then a, still gives {"a":2,"b":1}.
QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonArray& list)
{
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString partyLine(const PartyRecord& party)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(party.serverId ? QString::number(*party.serverId) : QStringLiteral("-"), party.fullName(),
             party.email.value_or(QStringLiteral("<none>")), boolText(party.status),
             party.imagePath.value_or(QStringLiteral("<none>")), dates::toIso(party.createdOn));
}

void expectJsonBody(const Request& request)
{
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.body.isEmpty());
}

void expectJsonHeaderOnly(const Request& request)
{
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(request.body.isEmpty());
}

void expectBodyless(const Request& request)
{
    EXPECT_EQ(request.header("Content-Type"), "");
    EXPECT_TRUE(request.body.isEmpty());
}

// Compares the start of the value alone, because the boundary that follows is chosen by the
// sender.
void expectMultipart(const Request& request)
{
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="))
        << request.header("Content-Type").toStdString();
}

// The lists are compared element by element, so a field in another position fails as a missing one
// does.
void expectForm(const Request& request, const QStringList& lines)
{
    expectMultipart(request);
    EXPECT_EQ(fieldLines(request), lines);
    EXPECT_TRUE(request.files.isEmpty());
}

// `lastRequest` is read straight after the call, before the next case can replace it. The checks
// are non-fatal, so one wrong case does not hide those after it; the trace names the case.
void expectRequests(FakeVendorService& fake, const QString& token, const std::vector<RequestCase>& cases,
                    const std::function<void(const Request&)>& alsoCheck)
{
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        const Request request = fake.lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
        EXPECT_EQ(request.header("Content-Type"), c.json ? "application/json" : "");
        EXPECT_EQ(sentBody(request), c.body);
        // Calling an empty std::function throws, so the default has to be tested for.
        if (alsoCheck)
            alsoCheck(request);
    }
}

// Lets a failed comparison print an Outcome readably, for example PosError "refused here".
std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return out << outcome.kind.toStdString() << " \"" << outcome.text.toStdString() << "\"";
}

Outcome ok(const QString& result)
{
    return {QStringLiteral("ok"), result};
}

Outcome posError(const QString& message)
{
    return {QStringLiteral("PosError"), message};
}

// The text stays empty, which `expectOutcome` takes as "check the kind alone"; comparing with ==
// would demand an empty text.
Outcome timeoutError()
{
    return {QStringLiteral("TimeoutError"), {}};
}

Outcome decodeError()
{
    return {QStringLiteral("JsonDecodeError"), {}};
}

// The first matching handler wins, so std::exception has to stay last or it would swallow the
// named kinds. A new failure class needs its own handler above it, otherwise it is reported as
// "other". Something thrown that is not a std::exception passes through to the caller.
Outcome outcomeOf(const std::function<QString()>& run)
{
    try {
        return ok(run());
    } catch (const PosError& error) {
        return posError(error.message());
    } catch (const TimeoutError& error) {
        return {QStringLiteral("TimeoutError"), QString::fromUtf8(error.what())};
    } catch (const TransportError& error) {
        return {QStringLiteral("TransportError"), QString::fromUtf8(error.what())};
    } catch (const JsonDecodeError& error) {
        return {QStringLiteral("JsonDecodeError"), QString::fromUtf8(error.what())};
    } catch (const rows::ReadError& error) {
        return {QStringLiteral("ReadError"), QString::fromUtf8(error.what())};
    } catch (const std::exception& error) {
        return {QStringLiteral("other"), QString::fromUtf8(error.what())};
    }
}

void expectOutcome(const Outcome& actual, const Outcome& expected, const std::string& name)
{
    EXPECT_EQ(actual.kind, expected.kind) << name << ": " << actual;
    if (!expected.text.isEmpty()) {
        EXPECT_EQ(actual.text, expected.text) << name;
    }
}

void runOutcomeCases(FakeVendorService& fake, const std::vector<OutcomeCase>& cases)
{
    for (const OutcomeCase& c : cases) {
        fake.script(c.method, c.path, c.answer);
        expectOutcome(c.call(), c.expected, c.name);
    }
}

// The 200 answer is an HTML page on purpose: a call that tried to decode the body would fail here.
// The refusals follow in the given order, with `afterEach` seeing 200 first.
void expectTrueOnlyOn200(FakeVendorService& fake, const QString& method, const QString& path,
                         const std::function<bool()>& call, const QByteArray& refusedBody,
                         std::initializer_list<int> refusals, const std::function<void(int)>& afterEach)
{
    fake.script(method, path, html(200));
    EXPECT_TRUE(call());
    if (afterEach)
        afterEach(200);
    for (const int status : refusals) {
        SCOPED_TRACE(status);
        fake.script(method, path, status, refusedBody);
        EXPECT_FALSE(call());
        if (afterEach)
            afterEach(status);
    }
}

void expectSuccess(const Operation& operation)
{
    SCOPED_TRACE(operation.name);
    FakeVendorScope fake;
    fake.service().script(operation.method, operation.path, operation.successStatus, operation.successBody);
    // The capture is opened just for operations with a label; it lives until the function returns,
    // so it covers the run below.
    std::optional<LogCapture> log;
    if (operation.label)
        log.emplace();
    EXPECT_EQ(outcomeOf(operation.run), ok(operation.expectedResult));
    // Fatal, since the checks below read the last request. Exactly one is required, so a repeated
    // or additional call fails too.
    ASSERT_EQ(fake.service().requests().size(), 1);
    const Request request = fake.service().lastRequest();
    EXPECT_EQ(request.method, operation.method);
    EXPECT_EQ(request.path, operation.path);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + kToken);
    operation.checkRequest(request);
    if (!log)
        return;
    const QStringList lines = log->lines();
    // An empty label and an unset one differ: empty demands that no line contains "STATUS", while
    // unset has already returned above.
    if (operation.label->isEmpty()) {
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains("STATUS")) << line.toStdString();
    } else {
        // The whole line has to match: a label "PING " with status 200 needs the line "PING 200".
        EXPECT_TRUE(lines.contains(*operation.label + QString::number(operation.successStatus)))
            << lines.join(" | ").toStdString();
    }
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

void expectRefusal(const Operation& operation, int status, const QByteArray& body)
{
    SCOPED_TRACE(operation.name + " answered with " + std::to_string(status));
    FakeVendorScope fake;
    fake.service().script(operation.method, operation.path, status, body);
    std::optional<LogCapture> log;
    if (operation.label)
        log.emplace();
    // Without a failure message of its own, the operation has to report the reply body unparsed:
    // {"message":"refused here"} in full, not just the words inside it.
    const QString message = operation.failureMessage.isEmpty() ? QString::fromUtf8(body) : operation.failureMessage;
    // A PosError's user-visible text is "Exception: " + its message, so this checks that text too.
    EXPECT_EQ(outcomeOf(operation.run), posError(message));
    if (!log)
        return;
    const QStringList lines = log->lines();
    if (!operation.label->isEmpty()) {
        EXPECT_TRUE(lines.contains(*operation.label + QString::number(status))) << lines.join(" | ").toStdString();
    }
    // The body is the failure's message, never a diagnostic line.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QString::fromUtf8(body))) << line.toStdString();
}

void expectRefusals(const Operation& operation)
{
    // 201 stands among the refusals to catch a call that accepts the whole 2xx range.
    for (const int status : {201, 400, 401, 404, 422, 500})
        expectRefusal(operation, status, R"({"message":"refused here"})");
}

void expectNonJsonSuccess(const Operation& operation)
{
    FakeVendorScope fake;
    fake.service().script(operation.method, operation.path, html(operation.successStatus));
    // The decoding failure is compared by kind alone; a call that ignores the body has to give its
    // usual result.
    expectOutcome(outcomeOf(operation.run), operation.decodesBody ? decodeError() : ok(operation.expectedResult),
                  operation.name);
}

// The late reply would be a success if awaited, so the delay is what makes the call fail. The text
// has to contain "200 ms", which shows that the shortened limit was in force.
void expectTimeout(const Operation& operation)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    fake.service().script(operation.method, operation.path, late(operation.successBody, operation.successStatus));
    const Outcome outcome = outcomeOf(operation.run);
    EXPECT_EQ(outcome.kind, "TimeoutError") << operation.name << ": " << outcome;
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("%1 ms").arg(kTimeoutLimitMs)))
        << operation.name << ": " << outcome;
}

QStringList linesOfSuccesses(const std::vector<Operation>& operations)
{
    FakeVendorScope fake;
    for (const Operation& operation : operations)
        fake.service().script(operation.method, operation.path, operation.successStatus, operation.successBody);
    LogCapture log;
    // Runs outside `outcomeOf`, so a failing operation throws out of this function instead of
    // leaving a gap in the lines.
    for (const Operation& operation : operations)
        operation.run();
    return log.lines();
}

} // namespace remote_cases
