/*
 * Creates a category from a typed name through the provider; an empty name, or one some known
 * category already has whatever the letter case ("drinks" against "Drinks"), ends the coroutine
 * before anything is made.
 */
#include "gui/dashboard_screen/products/product_category.h"

#include "core/models/category.h"
#include "core/platform/clock.h"
#include "core/providers/category_provider.h"

namespace productCategory {

QCoro::Task<void> addIfMissing(CategoryProvider& categories, QString name)
{
    if (name.isEmpty())
        co_return;
    for (const Category& known : categories.categories()) {
        if (known.name.compare(name, Qt::CaseInsensitive) == 0)
            co_return;
    }
    Category made;
    made.name = name;
    made.status = true;
    made.createdOn = Clock::current().now();
    made.isSynced = 0;
    auto adding = categories.addCategory(made);
    co_await std::move(adding);
}

} // namespace productCategory
