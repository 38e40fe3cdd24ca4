#pragma once

#include "core/models/category.h"
#include "core/providers/result_guard.h"
#include "core/providers/sync_run.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalCategoryService;
class UserProvider;

// The product categories' state holder: the categories newest first, narrowed by a search text and a
// status, and the category operations, local first. A save runs the categories' push (the step the
// synchronisation pass runs); deletes tell the server now or queue. Rights are asked of the user
// holder when an operation runs; a refusal stores nothing.
class CategoryProvider : public QObject
{
    Q_OBJECT

public:
    explicit CategoryProvider(UserProvider& users, QObject* parent = nullptr);

    const QList<Category>& categories() const { return m_categories; }
    // Positions into `categories()` of the categories that pass both filters, in list order.
    const QList<qsizetype>& filteredPositions() const { return m_filtered; }
    QList<Category> filteredCategories() const;
    QString searchQuery() const { return m_searchQuery; }
    QString statusFilter() const { return m_statusFilter; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<void> init();
    // An empty table is filled from the server when the device can synchronise and no category
    // delete waits in the queue. When loads overlap the newest writes.
    QCoro::Task<void> loadCategories();
    void setSearchQuery(const QString& text);
    // "All", "Active" or "Inactive"; any other text passes nothing.
    void setStatusFilter(const QString& status);
    QCoro::Task<bool> addCategory(Category category);
    QCoro::Task<bool> updateCategory(Category category);
    QCoro::Task<bool> deleteCategory(qint64 id);
    QCoro::Task<SyncOutcome> syncUnsyncedCategories();

Q_SIGNALS:
    void changed();

private:
    void applyFilters();
    // After a save: the categories' push, then a reload unless the holder is gone by then.
    static QCoro::Task<void> pushAndReload(QPointer<CategoryProvider> self);
    void resetData();
    bool begin(const QString& action, const QString& refusal);
    void fail(const QString& text);

    UserProvider& m_users;
    LocalCategoryService& m_store;
    ResultGuard m_loads{this};

    QList<Category> m_categories;
    QList<QString> m_names; // lower-cased, made once per load
    QList<qsizetype> m_filtered;
    QString m_searchQuery;
    QString m_statusFilter = QStringLiteral("All");
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
