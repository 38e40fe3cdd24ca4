#pragma once

#include <QString>

class JwtCodec;
class PermissionStore;
class RecordStore;
class RequestAuthenticator;
class SettingsStore;
class ShiftStore;
class UploadStore;
class UserStore;

// The answer of the update check.
struct UpdateOffer
{
    QString version = QStringLiteral("1.0.0");
    QString downloadUrl;
    bool forceUpdate = false;
};

// What the route handlers share. Everything here outlives the HTTP server that calls them.
struct ServiceContext
{
    UserStore* users = nullptr;
    PermissionStore* permissions = nullptr;
    RecordStore* records = nullptr;
    SettingsStore* settings = nullptr;
    ShiftStore* shifts = nullptr;
    UploadStore* uploads = nullptr;
    const JwtCodec* tokens = nullptr;
    const RequestAuthenticator* auth = nullptr;
    qint64 tokenLifetimeSeconds = 0;
    UpdateOffer updateOffer;
    bool strict = false; // each call is held to the service's wire format (see WireCheck)
};
