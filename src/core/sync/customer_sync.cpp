#include "sync/customer_sync.h"

#include "logging.h"
#include "services/local_customer_service.h"
#include "services/server_side_services/party_fields.h"
#include "services/server_side_services/remote_customer_service.h"
#include "sync/push_guard.h"
#include "sync/push_step.h"
#include "sync/queued_delete.h"
#include "sync/sync_gate.h"

#include <QJsonObject>

namespace {

void logFailure(const Customer& customer, const QString& reason)
{
    qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for %1: %2").arg(customer.firstName, reason);
}

QCoro::Task<void> pushOne(Customer customer, QString token)
{
    LocalCustomerService& store = LocalCustomerService::instance();
    try {
        const PartyFields fields = PartyFields::of(customer);
        const QString picture = customer.imagePath.value_or(QString());
        if (!customer.serverId) {
            auto creating = RemoteCustomerService::createCustomer(fields, picture, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            if (!serverId) {
                logFailure(customer, QStringLiteral("the server answered no id"));
                co_return;
            }
            auto storing = store.updateServerId(*customer.id, *serverId);
            co_await std::move(storing);
        } else {
            auto updating = RemoteCustomerService::updateCustomer(*customer.serverId, fields, picture, token);
            co_await std::move(updating);
        }
        auto marking = store.updateSyncStatus(*customer.id);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(customer, PushStep::reason(error));
    }
}

} // namespace

QCoro::Task<void> CustomerSync::push()
{
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    PushGuard guard(QStringLiteral("customers"));
    if (!guard.isClaimed())
        co_return;
    LocalCustomerService& store = LocalCustomerService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getUnsyncedCustomers();
    const QList<Customer> customers = co_await std::move(reading);
    for (const Customer& customer : customers) {
        auto sending = pushOne(customer, *token);
        co_await std::move(sending);
    }
}

QCoro::Task<void> CustomerSync::fillIfEmpty()
{
    LocalCustomerService& store = LocalCustomerService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getAllCustomers();
    const QList<Customer> stored = co_await std::move(reading);
    if (!stored.isEmpty())
        co_return;
    auto gating = SyncGate::tokenIfOnline();
    const std::optional<QString> token = co_await std::move(gating);
    if (!token)
        co_return;
    try {
        auto fetching = RemoteCustomerService::getCustomers(*token);
        const QList<Customer> fetched = co_await std::move(fetching);
        if (fetched.isEmpty())
            co_return;
        auto storing = store.insertFullCustomers(fetched);
        co_await std::move(storing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("❌ Remote fetch failed: ") + PushStep::reason(error);
    }
}

QCoro::Task<void> CustomerSync::deleteRecord(qint64 localId)
{
    LocalCustomerService& store = LocalCustomerService::instance();
    auto opening = store.init();
    co_await std::move(opening);
    auto reading = store.getCustomerById(localId);
    const std::optional<Customer> found = co_await std::move(reading);
    const std::optional<qint64> serverId = found ? found->serverId : std::nullopt;
    auto deleting = store.deleteCustomer(localId);
    co_await std::move(deleting);
    auto telling = QueuedDelete::deleteOrQueue(QStringLiteral("customer"), serverId);
    co_await std::move(telling);
}
