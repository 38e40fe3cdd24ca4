/*
 * Pushes locally changed categories to the server, fills an empty local table from it and deletes
 * single categories. The shared family steps supply the token gate, the push guard and the
 * handling of a failed step; this code supplies the row loop and the two request forms. Each
 * listed row is read afresh, sent, given its server id when newly created, and only then marked as
 * synchronised.
 */
#include "core/sync/category_sync.h"

#include "core/logging.h"
#include "core/models/category.h"
#include "core/pos_error.h"
#include "core/services/local_category_service.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/remote_category_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/reply_id.h"

namespace {

// Both parameters are taken by value, so the coroutine keeps its own copies across its waits. The
// category must have a local id, which is dereferenced without a check.
QCoro::Task<void> sendCategory(Category category, QString token)
{
    LocalCategoryService& store = LocalCategoryService::instance();
    const qint64 id = *category.id;
    const QString status = remote::flagText(category.status);
    if (!category.serverId) {
        auto creating = RemoteCategoryService::createCategory(category.name, status, token);
        const QJsonObject reply = co_await std::move(creating);
        const qint64 serverId = ReplyId::required(reply);
        // The server id is stored before the row is marked. If the marking then fails, the next
        // push finds the id and updates the record instead of creating a second one.
        auto storing = store.updateServerId(id, serverId);
        co_await std::move(storing);
    } else {
        auto updating = RemoteCategoryService::updateCategory(*category.serverId, category.name, status, token);
        co_await std::move(updating);
    }
    auto marking = store.updateSyncStatus(id);
    co_await std::move(marking);
}

QCoro::Task<void> pushRows(QString token)
{
    LocalCategoryService& store = LocalCategoryService::instance();
    // The guarded push does not open the store, so it happens here, before the first read.
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedCategories();
    const QList<Category> unsynced = co_await std::move(reading);
    for (const Category& listed : unsynced) {
        if (!listed.id)
            continue;
        // Declared outside the try so that the catch can name the row: the listed name if the
        // second read fails, the fresh one afterwards.
        QString name = listed.name;
        try {
            // Read again: the row may have been changed or deleted while earlier rows were sent.
            auto rereading = store.getCategoryById(*listed.id);
            const std::optional<Category> category = co_await std::move(rereading);
            if (!category)
                continue;
            name = category->name;
            // A name such as "   " counts as empty too. The row is not marked, so later pushes
            // list it again.
            if (name.trimmed().isEmpty()) {
                qCInfo(lcSync).noquote()
                    << QStringLiteral("⏭️ Skipping category %1 with empty name").arg(*listed.id);
                continue;
            }
            auto sending = sendCategory(*category, token);
            co_await std::move(sending);
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote() << QStringLiteral("❌ Sync failed for %1: %2").arg(name, errorMessage(error));
        }
    }
}

} // namespace

QCoro::Task<void> CategorySync::push()
{
    return familySteps::guardedPush(QStringLiteral("categories"), &pushRows,
                                    QStringLiteral("❌ Categories sync failed: %1"));
}

QCoro::Task<void> CategorySync::fillIfEmpty()
{
    // No failure label is passed, so a failed fetch or store reaches the caller. The entity must
    // stay the same text as the kind in deleteRecord, or waiting deletes would not hold back the
    // fill.
    return familySteps::fillIfEmpty(familySteps::QueuedAs{QStringLiteral("category")}, LocalCategoryService::instance(),
                                    &LocalCategoryService::getAllCategories, &RemoteCategoryService::getCategories,
                                    &LocalCategoryService::insertFullCategories);
}

QCoro::Task<void> CategorySync::deleteRecord(qint64 localId)
{
    return familySteps::deleteRecord(LocalCategoryService::instance(), &LocalCategoryService::getCategoryById,
                                     &LocalCategoryService::deleteCategory, QStringLiteral("category"), localId);
}
