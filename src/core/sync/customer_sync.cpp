/*
 * Sends unsynchronised customers one by one, fills an empty customer table and deletes single
 * customers, all through the shared family steps. The push hands each listed row to a coroutine
 * that creates or updates the server record, then marks the row. That coroutine absorbs its own
 * failures, because the shared loop has no catch and an escaping exception would end the push for
 * the remaining rows.
 */
#include "core/sync/customer_sync.h"

#include "core/logging.h"
#include "core/services/local_customer_service.h"
#include "core/services/server_side_services/party_fields.h"
#include "core/services/server_side_services/remote_customer_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/push_step.h"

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
        // The stored server id alone decides between creating and updating.
        if (!customer.serverId) {
            auto creating = RemoteCustomerService::createCustomer(fields, picture, token);
            const QJsonObject reply = co_await std::move(creating);
            const std::optional<qint64> serverId = PushStep::createdId(reply);
            // Without an id the row stays unmarked and without a server id, so the next push takes
            // the create branch again.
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
        // Reached only when the request, and for a new customer the storing of its id, did not
        // throw.
        auto marking = store.updateSyncStatus(*customer.id);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        logFailure(customer, PushStep::reason(error));
    }
}

} // namespace

QCoro::Task<void> CustomerSync::push()
{
    return familySteps::pushEach(QStringLiteral("customers"), LocalCustomerService::instance(),
                                 &LocalCustomerService::getUnsyncedCustomers, &pushOne);
}

QCoro::Task<void> CustomerSync::fillIfEmpty()
{
    // The label ends in ": " and has no "%1", because the fill appends the reason to it. It covers
    // only the fetch and the insert; a failure to open or read the local table still reaches the
    // caller.
    return familySteps::fillIfEmpty(familySteps::QueuedAs{QStringLiteral("customer")}, LocalCustomerService::instance(),
                                    &LocalCustomerService::getAllCustomers, &RemoteCustomerService::getCustomers,
                                    &LocalCustomerService::insertFullCustomers,
                                    QStringLiteral("❌ Remote fetch failed: "));
}

QCoro::Task<void> CustomerSync::deleteRecord(qint64 localId)
{
    return familySteps::deleteRecord(LocalCustomerService::instance(), &LocalCustomerService::getCustomerById,
                                     &LocalCustomerService::deleteCustomer, QStringLiteral("customer"), localId);
}
