#pragma once

#include "pos_error.h"
#include "services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// Checks that every remote operation of a family must pass, run over a table of the family's
// operations: request kind and headers, the diagnostic line, refusals, bodies that are not JSON and
// the time limit. What is particular to an operation (its body, its result) is tested beside it.
namespace record_checks {

inline const QString kToken = QStringLiteral("tok-7f3a-secret");

template <typename T> QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

enum class RequestKind { Json, Bodyless, JsonHeaderOnly, Multipart };

struct Operation
{
    QString name;
    QString method;
    QString path; // as the service receives it, "/api/v1/…"
    RequestKind kind = RequestKind::Json;
    std::function<QCoro::Task<void>()> call;
    int successStatus = 200;
    QByteArray successBody = "{}";
    bool decodesReply = true; // a success whose body is not JSON fails with the decoder's error
    QString failureMessage;   // empty: the reply body is the message
    QString label;            // the diagnostic label, empty when the operation writes none
};

inline std::string nameOf(const Operation& operation)
{
    return operation.name.toStdString();
}

// A successful call: the method, path, bearer header and content type, and the diagnostic line.
inline void expectRequestAndLine(FakeVendorService& fake, const Operation& operation)
{
    fake.script(operation.method, operation.path, operation.successStatus, operation.successBody);
    LogCapture log;
    try {
        await(operation.call());
    } catch (const std::exception& error) {
        ADD_FAILURE() << nameOf(operation) << ": " << error.what();
        return;
    }
    const FakeVendorService::Request request = fake.lastRequest();
    EXPECT_EQ(request.method, operation.method) << nameOf(operation);
    EXPECT_EQ(request.path, operation.path) << nameOf(operation);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + kToken) << nameOf(operation);
    const QString contentType = request.header("Content-Type");
    switch (operation.kind) {
    case RequestKind::Json:
        EXPECT_EQ(contentType, "application/json") << nameOf(operation);
        EXPECT_FALSE(request.body.isEmpty()) << nameOf(operation);
        break;
    case RequestKind::JsonHeaderOnly:
        EXPECT_EQ(contentType, "application/json") << nameOf(operation);
        EXPECT_TRUE(request.body.isEmpty()) << nameOf(operation);
        break;
    case RequestKind::Bodyless:
        EXPECT_EQ(contentType, "") << nameOf(operation);
        EXPECT_TRUE(request.body.isEmpty()) << nameOf(operation);
        break;
    case RequestKind::Multipart:
        EXPECT_TRUE(contentType.startsWith("multipart/form-data; boundary="))
            << nameOf(operation) << ": " << contentType.toStdString();
        break;
    }
    if (operation.label.isEmpty()) {
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains("STATUS")) << nameOf(operation) << ": " << line.toStdString();
    } else {
        EXPECT_TRUE(log.lines().contains(operation.label + QString::number(operation.successStatus)))
            << nameOf(operation) << ": " << log.lines().join(" | ").toStdString();
    }
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kToken)) << nameOf(operation) << ": " << line.toStdString();
}

// A reply with `status` fails with the operation's message (or, where it has none, the body).
inline void expectRefusal(FakeVendorService& fake, const Operation& operation, int status, const QByteArray& body)
{
    fake.script(operation.method, operation.path, {status, body, 0, "text/plain"});
    LogCapture log;
    try {
        await(operation.call());
        ADD_FAILURE() << nameOf(operation) << ": status " << status << " did not fail";
    } catch (const PosError& error) {
        const QString message = operation.failureMessage.isEmpty() ? QString::fromUtf8(body) : operation.failureMessage;
        EXPECT_EQ(error.text(), "Exception: " + message) << nameOf(operation) << " on " << status;
    } catch (const std::exception& error) {
        ADD_FAILURE() << nameOf(operation) << " on " << status << ": not a refusal: " << error.what();
    }
    if (!operation.label.isEmpty()) {
        EXPECT_TRUE(log.lines().contains(operation.label + QString::number(status)))
            << nameOf(operation) << ": " << log.lines().join(" | ").toStdString();
    }
    // The body is the failure's message, never a diagnostic line.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QString::fromUtf8(body))) << nameOf(operation) << ": " << line.toStdString();
}

// A success status with an HTML page: the decoder's error where the reply is read, else success.
inline void expectNonJsonSuccess(FakeVendorService& fake, const Operation& operation)
{
    fake.script(operation.method, operation.path, {operation.successStatus, "<html>proxy page</html>", 0, "text/html"});
    if (operation.decodesReply) {
        EXPECT_THROW(await(operation.call()), JsonDecodeError) << nameOf(operation);
    } else {
        EXPECT_NO_THROW(await(operation.call())) << nameOf(operation);
    }
}

// No reply within the (shortened) limit: the time-out error, naming the limit, passes unchanged.
inline void expectTimeout(FakeVendorService& fake, const Operation& operation, int limitMs)
{
    fake.script(operation.method, operation.path,
                {operation.successStatus, operation.successBody, limitMs * 4, "application/json"});
    try {
        await(operation.call());
        ADD_FAILURE() << nameOf(operation) << ": no time-out";
    } catch (const TimeoutError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("%1 ms").arg(limitMs)))
            << nameOf(operation) << ": " << error.what();
    } catch (const std::exception& error) {
        ADD_FAILURE() << nameOf(operation) << ": not a time-out: " << error.what();
    }
}

} // namespace record_checks
