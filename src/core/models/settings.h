#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// The shop's configuration: the one row of `settings`. Every field may hold nothing, and
// `Settings()` holds nothing at all. The settings screen saves it section by section (business,
// receipt, tax, security), so the record has no whole-row `toMap`.
//
// `posPin` is a secret: never write it to a log line.
struct Settings
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    // business
    std::optional<QString> companyName;
    std::optional<QString> logoPath;
    std::optional<QString> tagline;
    std::optional<QString> phone;
    std::optional<QString> whatsapp;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<QString> address;
    std::optional<QString> ntn; // tax registration number
    // receipt
    std::optional<QString> printerType;
    std::optional<bool> showLogo;
    std::optional<bool> showAddress;
    std::optional<bool> showPhone;
    std::optional<bool> showTaxBreakdown;
    std::optional<QString> footerMessage;
    // tax
    std::optional<QString> currency;
    std::optional<QString> currencyPosition;
    std::optional<double> taxPercent;
    std::optional<bool> enableTax;
    std::optional<QString> rounding;
    // security
    std::optional<QString> posPin;

    std::optional<QDateTime> updatedOn; // when a section was last saved
    std::optional<int> isSynced;

    // Column maps of the four sections, as the section saves write them: texts as held, flags as
    // 1 or 0, and nothing as NULL.
    QVariantMap businessColumns() const;
    QVariantMap receiptColumns() const;
    QVariantMap taxColumns() const;
    QVariantMap securityColumns() const;
    // The twenty-one section columns together, from `companyName` to `posPin`.
    QVariantMap sectionColumns() const;

    // Reads a row or the server's settings object. Texts and ids must be text / integers or
    // nothing; a flag is true for the stored 1 (and for a JSON true from the server), false for any
    // other value, nothing for nothing; `taxPercent` is a number or a numeric text, nothing when
    // the text is not a number; `updatedOn` must be ISO-8601 text or nothing.
    static Settings fromMap(const rows::Row& map);

    bool operator==(const Settings&) const = default;
};
