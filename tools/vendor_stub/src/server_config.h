#pragma once

#include "service_context.h"

#include <filesystem>

// How one service instance runs.
struct ServerConfig
{
    std::filesystem::path dataFile;
    qint64 tokenLifetimeSeconds = 24 * 60 * 60;
    UpdateOffer updateOffer;
    bool logRequests = false; // one line per request on stderr: method, path, status
    bool strict = false;      // each call is held to the service's wire format
};
