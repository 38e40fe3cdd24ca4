#pragma once

#include "platform/app_paths.h"
#include "pos_error.h"
#include "services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The table the family tests of the remote services run: each operation once per outcome
// (success, refusal, a body that is not JSON, a time-out) against the fake vendor service.
namespace remote_cases {

inline const QString kToken = QStringLiteral("tok-7");
// The time-out tests shorten the limit to 200 ms; the scripted reply comes well after it.
constexpr int kTimeoutLimitMs = 200;
constexpr int kLateReplyMs = 600;

// One operation of a family as the tables describe it.
struct Operation
{
    std::string name;
    QString method;
    QString path;                 // below /api/v1, e.g. "/categories/4"
    QByteArray successBody;       // what the service answers with status 200
    std::function<QString()> run; // awaits the operation and renders its result as text
    QString expectedResult;       // that text for `successBody`
    QString failureMessage;       // the message of a refusal
    bool decodesBody = true;      // whether a 200 reply that is not JSON fails the call
    // The checks of the request that the success case sent (method, path and token are checked
    // for every operation).
    std::function<void(const FakeVendorService::Request&)> checkRequest = [](const FakeVendorService::Request&) {};
};

inline QString fullPath(const Operation& operation)
{
    return QStringLiteral("/api/v1") + operation.path;
}

inline QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString jsonText(const QJsonArray& list)
{
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Success: the request goes out as described and the result is the expected one.
inline void expectSuccess(const Operation& operation)
{
    SCOPED_TRACE(operation.name);
    FakeVendorScope fake;
    fake.service().script(operation.method, fullPath(operation), 200, operation.successBody);
    EXPECT_EQ(operation.run(), operation.expectedResult);
    ASSERT_EQ(fake.service().requests().size(), 1);
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, operation.method);
    EXPECT_EQ(request.path, fullPath(operation));
    EXPECT_EQ(request.header("Authorization"), QStringLiteral("Bearer ") + kToken);
    operation.checkRequest(request);
}

// Any status but 200 (201 too) fails with the operation's message, whatever the body says.
inline void expectRefusals(const Operation& operation)
{
    for (int status : {201, 400, 401, 404, 422, 500}) {
        SCOPED_TRACE(operation.name + " answered with " + std::to_string(status));
        FakeVendorScope fake;
        fake.service().script(operation.method, fullPath(operation), status, R"({"message":"refused here"})");
        try {
            operation.run();
            ADD_FAILURE() << "no failure";
        } catch (const PosError& error) {
            EXPECT_EQ(error.message(), operation.failureMessage);
            EXPECT_EQ(error.text(), QStringLiteral("Exception: ") + operation.failureMessage);
        }
    }
}

// A 200 reply whose body is an HTML page: a decoding failure where the result is decoded, the
// plain result where the body is not read.
inline void expectNonJsonBody(const Operation& operation)
{
    SCOPED_TRACE(operation.name);
    FakeVendorScope fake;
    fake.service().script(operation.method, fullPath(operation),
                          {200, "<html><body>Gateway</body></html>", 0, "text/html"});
    if (operation.decodesBody)
        EXPECT_THROW(operation.run(), JsonDecodeError);
    else
        EXPECT_EQ(operation.run(), operation.expectedResult);
}

// No reply within the (shortened) limit: the time-out error, naming the limit, passes unchanged.
inline void expectTimeout(const Operation& operation)
{
    SCOPED_TRACE(operation.name);
    FakeVendorScope fake(kTimeoutLimitMs);
    fake.service().script(operation.method, fullPath(operation),
                          {200, operation.successBody, kLateReplyMs, "application/json"});
    try {
        operation.run();
        ADD_FAILURE() << "no time-out";
    } catch (const TimeoutError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("200 ms"))) << error.what();
    }
}

// Writes `content` to `relativePath` inside the application's own data directory; its full path.
inline QString ownFile(const QString& relativePath, const QByteArray& content)
{
    const QString path = QDir(AppPaths::appDataDir()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(content);
    return QFileInfo(path).canonicalFilePath();
}

// The multipart fields of a request as "name=value" lines in wire order.
inline QStringList fieldLines(const FakeVendorService::Request& request)
{
    QStringList lines;
    for (const auto& [name, value] : request.fields)
        lines << name + QLatin1Char('=') + value;
    return lines;
}

} // namespace remote_cases
