/*
 * Manages SIMs and their load packages on the remote service. The public methods only choose a
 * path and build a body; four helpers do the sending, one each for listing, creating, updating and
 * removing. The helpers report refusals differently: a list throws, an update or removal answers
 * false, and a creation returns the reply as it is. A caller has to handle the result according to
 * the kind of call.
 */
#include "core/services/server_side_services/remote_service_module_service.h"

#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

namespace {

QJsonObject simBody(const RemoteServiceModuleService::SimValues& values)
{
    // All six keys are present in every request; a value that is not set travels as null instead
    // of being left out. A SIM with only a name and a balance of "250.0" sends those two texts and
    // four nulls.
    return {
        {QStringLiteral("name"), remote::textOrNull(values.name)},
        {QStringLiteral("number"), remote::textOrNull(values.number)},
        {QStringLiteral("balance"), remote::textOrNull(values.balance)},
        {QStringLiteral("loadAmount"), remote::textOrNull(values.loadAmount)},
        {QStringLiteral("salePrice"), remote::textOrNull(values.salePrice)},
        {QStringLiteral("margin"), remote::textOrNull(values.margin)},
    };
}

QJsonObject packageBody(const RemoteServiceModuleService::PackageValues& values)
{
    // Name and price are plain texts and go as they are, while the two optional values may become
    // null. A null "simId" marks a package meant for every SIM.
    return {
        {QStringLiteral("name"), values.name},
        {QStringLiteral("price"), values.price},
        {QStringLiteral("description"), remote::textOrNull(values.description)},
        {QStringLiteral("simId"), remote::textOrNull(values.simId)},
    };
}

QCoro::Task<QJsonArray> fetchList(QString path, QString failureMessage, QString token)
{
    auto sending = RestClient::instance().send("GET", path, std::nullopt, token, false);
    // The message comes from the caller, so a failed SIM list and a failed package list can be
    // told apart.
    auto expecting = remote::expect(std::move(sending), {200}, failureMessage);
    const RestReply reply = co_await std::move(expecting);
    co_return reply.jsonArray();
}

// The reply whatever its status: the caller decides by the "id" it finds.
QCoro::Task<QJsonObject> create(QString path, QJsonObject body, QString token)
{
    auto sending = RestClient::instance().send("POST", path, body, token);
    // The status is left unchecked on purpose of the contract above: a refusal with a JSON object
    // as its body returns just like a success, so a normal return does not prove that anything was
    // created.
    const RestReply reply = co_await std::move(sending);
    co_return reply.jsonObject();
}

QCoro::Task<bool> update(QString path, QJsonObject body, QString token)
{
    auto sending = RestClient::instance().send("PUT", path, body, token);
    // A status other than 200 becomes false here and raises no exception, so a caller that ignores
    // the result misses the refusal.
    auto answering = remote::succeeded(std::move(sending), 200);
    co_return co_await std::move(answering);
}

QCoro::Task<bool> remove(QString path, QString token)
{
    auto sending = RestClient::instance().send("DELETE", path, std::nullopt, token, false);
    // Only 200 counts; a 204, which servers also use for deletions, would answer false.
    auto answering = remote::succeeded(std::move(sending), 200);
    co_return co_await std::move(answering);
}

QString simPath(qint64 id)
{
    return QStringLiteral("/finance/sims/%1").arg(id);
}

QString packagePath(qint64 id)
{
    return QStringLiteral("/finance/sim-packages/%1").arg(id);
}

} // namespace

QCoro::Task<QJsonArray> RemoteServiceModuleService::getSims(QString token)
{
    // This method is no coroutine itself: it hands back the helper's task. That works because the
    // helper takes its arguments by value and so keeps its own copies after this call has
    // returned.
    return fetchList(QStringLiteral("/finance/sims"), QStringLiteral("Failed to fetch sims"), std::move(token));
}

QCoro::Task<QJsonObject> RemoteServiceModuleService::createSim(SimValues values, QString token)
{
    // simBody reads `values` by reference, but the body is complete before the task is returned,
    // so nothing points to the parameter afterwards.
    return create(QStringLiteral("/finance/sims"), simBody(values), std::move(token));
}

QCoro::Task<bool> RemoteServiceModuleService::updateSim(qint64 id, SimValues values, QString token)
{
    return update(simPath(id), simBody(values), std::move(token));
}

QCoro::Task<bool> RemoteServiceModuleService::deleteSim(qint64 id, QString token)
{
    return remove(simPath(id), std::move(token));
}

QCoro::Task<QJsonArray> RemoteServiceModuleService::getPackages(QString token)
{
    return fetchList(QStringLiteral("/finance/sim-packages"), QStringLiteral("Failed to fetch packages"),
                     std::move(token));
}

QCoro::Task<QJsonObject> RemoteServiceModuleService::createPackage(PackageValues values, QString token)
{
    return create(QStringLiteral("/finance/sim-packages"), packageBody(values), std::move(token));
}

QCoro::Task<bool> RemoteServiceModuleService::updatePackage(qint64 id, PackageValues values, QString token)
{
    // The values replace the package's whole body, so an unset description is sent as null and not
    // skipped.
    return update(packagePath(id), packageBody(values), std::move(token));
}

QCoro::Task<bool> RemoteServiceModuleService::deletePackage(qint64 id, QString token)
{
    return remove(packagePath(id), std::move(token));
}
