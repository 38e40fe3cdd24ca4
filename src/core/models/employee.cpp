/*
 * Converts a member of staff to and from the key-value form of a table row. The columns fall into
 * two groups: those that need their own treatment are named in both toMap and fromMap, while the
 * optional texts come from one shared table that both methods loop over. Together the groups make
 * up the full row, so a column belongs in exactly one of them.
 */
#include "core/models/employee.h"

#include "core/models/contact_fields.h"
#include "core/models/date_text.h"
#include "core/models/row_readers.h"

#include <utility>

namespace {

// The optional text fields in column order, so that writing and reading name each column once.
using OptionalText = std::optional<QString> Employee::*;
// Pairs a column name with a pointer to the member that holds it. A new optional text column needs
// its field and one entry here; toMap and fromMap then pick it up. The names are read as Latin-1
// below, so keep them to plain characters.
const std::pair<const char*, OptionalText> optionalTexts[] = {
    {"gender", &Employee::gender},
    {"nationality", &Employee::nationality},
    {"shift", &Employee::shift},
    {"department", &Employee::department},
    {"designation", &Employee::designation},
    {"bloodGroup", &Employee::bloodGroup},
    {"about", &Employee::about},
    {"address", &Employee::address},
    {"country", &Employee::country},
    {"state", &Employee::state},
    {"city", &Employee::city},
    {"zipcode", &Employee::zipcode},
    {"emergencyContact1", &Employee::emergencyContact1},
    {"emergencyRelation1", &Employee::emergencyRelation1},
    {"emergencyName1", &Employee::emergencyName1},
    {"emergencyContact2", &Employee::emergencyContact2},
    {"emergencyRelation2", &Employee::emergencyRelation2},
    {"emergencyName2", &Employee::emergencyName2},
    {"bankName", &Employee::bankName},
    {"accountNumber", &Employee::accountNumber},
    {"ifsc", &Employee::ifsc},
    {"branch", &Employee::branch},
    {"profileImagePath", &Employee::profileImagePath},
};

} // namespace

QString Employee::fullName() const
{
    return contact::fullName(firstName, lastName);
}

QVariantMap Employee::toMap() const
{
    // An empty email is turned into NULL because the column is unique: several rows may hold NULL,
    // but not the same empty text. empCode gets no such treatment, so a second employee with an
    // empty code collides with the first.
    QVariantMap map = {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("email"), contact::emailValue(email)},
        {QStringLiteral("contactNumber"), contactNumber},
        {QStringLiteral("empCode"), empCode},
        {QStringLiteral("dateOfBirth"), rows::dateValue(dateOfBirth)},
        {QStringLiteral("joiningDate"), rows::dateValue(joiningDate)},
        {QStringLiteral("status"), rows::flagValue(status)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
    // `this->*field` reads the member the entry points to. insert replaces a value already under
    // that key, so an entry repeating a name from the list above would overwrite it.
    for (const auto& [column, field] : optionalTexts)
        map.insert(QLatin1String(column), rows::orNull(this->*field));
    return map;
}

Employee Employee::fromMap(const rows::Row& map)
{
    Employee employee;
    employee.id = rows::optionalInteger(map, QStringLiteral("id"));
    employee.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    employee.firstName = rows::textOr(map, QStringLiteral("firstName"));
    employee.lastName = rows::textOr(map, QStringLiteral("lastName"));
    employee.email = rows::textOr(map, QStringLiteral("email"));
    employee.contactNumber = rows::textOr(map, QStringLiteral("contactNumber"));
    employee.empCode = rows::textOr(map, QStringLiteral("empCode"));
    // A date in another form reads as no date instead of failing the whole list.
    employee.dateOfBirth = rows::optionalDate(map, QStringLiteral("dateOfBirth"));
    employee.joiningDate = rows::optionalDate(map, QStringLiteral("joiningDate"));
    // The same table drives reading, here assigning through the member pointer.
    for (const auto& [column, field] : optionalTexts)
        employee.*field = rows::optionalText(map, QLatin1String(column));
    // A row without a status reads as inactive, although a newly constructed Employee starts out
    // active.
    employee.status = rows::flag(map, QStringLiteral("status"));
    const QString createdOnKey = QStringLiteral("createdOn");
    employee.createdOn = rows::dateOrNow(map, createdOnKey);
    employee.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return employee;
}
