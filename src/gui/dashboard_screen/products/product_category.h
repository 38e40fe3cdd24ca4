#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class CategoryProvider;

namespace productCategory {

// A category typed on a product form becomes a category of its own: `name` (trimmed, not empty)
// is added unless a category of that name, whatever the case, exists. The add's result is not
// read: the product is saved with its category text whatever happens here.
QCoro::Task<void> addIfMissing(CategoryProvider& categories, QString name);

} // namespace productCategory
