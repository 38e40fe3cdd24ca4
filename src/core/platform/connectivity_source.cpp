/*
 * Hands out the process-wide connectivity source, giving an installed one precedence over the
 * platform's.
 */
#include "core/platform/connectivity_source.h"

#include "core/platform/platform_connectivity_source.h"

namespace {

ConnectivitySource* installed = nullptr;

} // namespace

ConnectivitySource& ConnectivitySource::shared()
{
    if (installed)
        return *installed;
    // The static runs the factory once, on the first call that finds nothing installed; later
    // calls reuse its pointer.
    static ConnectivitySource* platform = createPlatformConnectivitySource();
    return *platform;
}

void ConnectivitySource::setShared(ConnectivitySource* source)
{
    installed = source;
}
