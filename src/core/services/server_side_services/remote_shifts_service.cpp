/*
 * Opens and closes cash shifts and lists past ones, each with one request through RestClient whose
 * reply passes remote::expect before it is decoded. Only status 200 gets as far as decoding, and
 * failures leave as exceptions, not as an empty result.
 */
#include "core/services/server_side_services/remote_shifts_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

#include <QJsonArray>

QCoro::Task<QJsonObject> RemoteShiftService::openShift(double cashInHand, QString token)
{
    const QJsonObject body{{QStringLiteral("cashInHand"), cashInHand}};
    auto sending = RestClient::instance().send("POST", QStringLiteral("/shifts/open"), body, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to open shift"),
                                    QStringLiteral("OPEN SHIFT STATUS: "));
    const RestReply reply = co_await std::move(expecting);
    co_return reply.jsonObject();
}

// Both amounts are doubles, so swapped arguments still compile: sales come first here, although
// the body lists the closing cash first.
QCoro::Task<QJsonObject> RemoteShiftService::closeShift(double cashSales, double closingCash, QString token)
{
    const QJsonObject body{{QStringLiteral("closingCash"), closingCash}, {QStringLiteral("cashSales"), cashSales}};
    auto sending = RestClient::instance().send("POST", QStringLiteral("/shifts/close"), body, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to close shift"),
                                    QStringLiteral("CLOSE SHIFT STATUS: "));
    const RestReply reply = co_await std::move(expecting);
    co_return reply.jsonObject();
}

QCoro::Task<QList<ShiftModel>> RemoteShiftService::getShiftHistory(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/shifts/history"), std::nullopt, token);
    auto expecting = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch shift history"),
                                    QStringLiteral("SHIFT HISTORY STATUS: "));
    const RestReply reply = co_await std::move(expecting);
    QList<ShiftModel> shifts;
    for (const QJsonValue& element : reply.jsonArray()) {
        // toObject() turns a non-object into an empty object, so without this test a stray element
        // would reach ShiftModel::fromJson as a shift with no fields. With [{...}, 5] the second
        // element throws, and the shift already read is dropped with the list.
        if (!element.isObject())
            throw JsonDecodeError("A shift of the history is not a JSON object");
        shifts.append(ShiftModel::fromJson(element.toObject()));
    }
    co_return shifts;
}
