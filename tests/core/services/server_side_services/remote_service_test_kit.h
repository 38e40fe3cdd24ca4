#pragma once

#include "models/row_readers.h"
#include "pos_error.h"
#include "services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// What the tests of the remote services compare: the request as it reached the fake service, and
// how a call ended (its result kind and the failure's text), so one table covers many calls.
namespace remote_test {

// The JSON object a request carried; an empty object when the body is not one.
inline QJsonObject sentBody(const FakeVendorService::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// How a call ended. `kind` is "ok" or the failure's class; `text` is the PosError's message or the
// failure's own text.
struct Outcome
{
    QString kind;
    QString text;

    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return out << outcome.kind.toStdString() << " \"" << outcome.text.toStdString() << "\"";
}

inline Outcome ok()
{
    return {QStringLiteral("ok"), {}};
}

inline Outcome posError(const QString& message)
{
    return {QStringLiteral("PosError"), message};
}

template <typename T> Outcome outcomeOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
        return ok();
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

// One scripted reply and the outcome the call must reach with it. A kind without a text checks the
// kind alone (transport and decoding texts belong to RestClient).
struct OutcomeCase
{
    const char* name;
    QString method;
    QString path; // as the fake service sees it, with "/api/v1"
    FakeVendorService::Answer answer;
    std::function<Outcome()> call;
    Outcome expected;
};

inline void expectOutcome(const Outcome& actual, const Outcome& expected, const char* name)
{
    EXPECT_EQ(actual.kind, expected.kind) << name << ": " << actual;
    if (!expected.text.isEmpty()) {
        EXPECT_EQ(actual.text, expected.text) << name;
    }
}

inline Outcome timeoutError()
{
    return {QStringLiteral("TimeoutError"), {}};
}

inline Outcome decodeError()
{
    return {QStringLiteral("JsonDecodeError"), {}};
}

// Runs every case against `fake`, each with its own script.
inline void runOutcomeCases(FakeVendorService& fake, const std::vector<OutcomeCase>& cases)
{
    for (const OutcomeCase& c : cases) {
        fake.script(c.method, c.path, c.answer);
        expectOutcome(c.call(), c.expected, c.name);
    }
}

// An answer that comes after the 200 ms limit the time-out cases set.
inline FakeVendorService::Answer late(QByteArray body = "{}")
{
    return {200, std::move(body), 800, "application/json"};
}

inline FakeVendorService::Answer html(int status)
{
    return {status, "<html><body>Bad gateway</body></html>", 0, "text/html"};
}

} // namespace remote_test
