/*
 * Lists the service modes, turns them into text and sorts them into three groups.
 * serviceModeText() builds on serviceModeName(), and isFixedService() is whatever the other two
 * group tests reject. A new mode therefore has to be added to the list and the name switch by
 * hand.
 */
#include "core/models/service_mode.h"

const QList<ServiceMode>& allServiceModes()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QList<ServiceMode> modes = {
        ServiceMode::easyLoad, ServiceMode::packageLoad, ServiceMode::digitalCashIn, ServiceMode::digitalCashOut,
        ServiceMode::bag,      ServiceMode::delivery,    ServiceMode::installation,  ServiceMode::repair,
    };
    return modes;
}

QString serviceModeName(ServiceMode mode)
{
    switch (mode) {
    case ServiceMode::easyLoad:
        return QStringLiteral("easyLoad");
    case ServiceMode::packageLoad:
        return QStringLiteral("packageLoad");
    case ServiceMode::digitalCashIn:
        return QStringLiteral("digitalCashIn");
    case ServiceMode::digitalCashOut:
        return QStringLiteral("digitalCashOut");
    case ServiceMode::bag:
        return QStringLiteral("bag");
    case ServiceMode::delivery:
        return QStringLiteral("delivery");
    case ServiceMode::installation:
        return QStringLiteral("installation");
    case ServiceMode::repair:
        return QStringLiteral("repair");
    }
    // Reached only by a value outside the enumerators; serviceModeText() would then give just
    // "ServiceMode.".
    return {};
}

QString serviceModeText(ServiceMode mode)
{
    return QStringLiteral("ServiceMode.") + serviceModeName(mode);
}

bool isSimLoad(ServiceMode mode)
{
    return mode == ServiceMode::easyLoad || mode == ServiceMode::packageLoad;
}

bool isDigitalTransfer(ServiceMode mode)
{
    return mode == ServiceMode::digitalCashIn || mode == ServiceMode::digitalCashOut;
}

// Defined by exclusion: repair fails both tests and so counts as fixed, as would a new mode until
// one of those tests names it.
bool isFixedService(ServiceMode mode)
{
    return !isSimLoad(mode) && !isDigitalTransfer(mode);
}
