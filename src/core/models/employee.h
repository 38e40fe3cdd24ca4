#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A member of staff: one row of `employees`. Describes a person; it is not a user of the application.
struct Employee
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString firstName;
    QString lastName;
    // Unique when given; an empty address is stored as NULL and reads back as the empty text.
    QString email;
    QString contactNumber;
    QString empCode; // unique in the table, the empty text included
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> gender;
    std::optional<QString> nationality;
    std::optional<QDateTime> joiningDate;
    std::optional<QString> shift; // the working shift's label, not a cash-register shift
    std::optional<QString> department;
    std::optional<QString> designation;
    std::optional<QString> bloodGroup;
    std::optional<QString> about;
    std::optional<QString> address;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> city;
    std::optional<QString> zipcode;
    std::optional<QString> emergencyContact1;
    std::optional<QString> emergencyRelation1;
    std::optional<QString> emergencyName1;
    std::optional<QString> emergencyContact2;
    std::optional<QString> emergencyRelation2;
    std::optional<QString> emergencyName2;
    std::optional<QString> bankName;
    std::optional<QString> accountNumber;
    std::optional<QString> ifsc;
    std::optional<QString> branch;
    std::optional<QString> profileImagePath;
    bool status = true; // active
    QDateTime createdOn;
    int isSynced = 0;

    QString fullName() const;

    // The thirty-five columns keyed by field name; dates as ISO text, absent values as NULL.
    QVariantMap toMap() const;
    // Reads a row. Ids must be integers or nothing; the five required texts read nothing as the
    // empty text; the two dates read anything that is not an ISO-8601 text as no date; `status`
    // is true only for the integer 1; a missing `createdOn` means now, an unparsable one fails.
    static Employee fromMap(const rows::Row& map);

    bool operator==(const Employee&) const = default;
};
