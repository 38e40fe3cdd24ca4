#pragma once

#include "core/models/settings.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The shop's one settings record on the vendor's service, read whole and saved by section. The
// saves answer whether the server took the section (status 200) and fail only when the request
// itself fails (no connection, the time limit).
class RemoteSettingsService
{
public:
    // GET /settings: the record read by Settings::fromMap on 200, none when the reply is not a JSON
    // object or does not read as one; otherwise PosError "Failed to fetch settings".
    static QCoro::Task<std::optional<Settings>> getSettings(QString token);
    // POST /settings/business, multipart: the eight text fields (an empty text for a field the
    // record does not hold) and, when the logo path names a file of this installation, the "image"
    // part. A logo that is not such a file is left out; it does not fail the save.
    static QCoro::Task<bool> saveBusiness(Settings settings, QString token);
    // POST /settings/receipt, /settings/tax and /settings/security, JSON, each with its section's
    // values as the record holds them (null for none, switches as JSON booleans).
    static QCoro::Task<bool> saveReceipt(Settings settings, QString token);
    static QCoro::Task<bool> saveTax(Settings settings, QString token);
    // Carries the point-of-sale PIN: nothing of this request or its reply is logged but the status.
    static QCoro::Task<bool> saveSecurity(Settings settings, QString token);
};
