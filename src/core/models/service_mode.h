#pragma once

#include <QList>
#include <QString>

// The eight kinds of service the counter sells through the service-sale dialog, in the order of
// the Ctrl+1 to Ctrl+8 shortcuts. The first two are SIM loads, the next two digital transfers,
// the last four fixed services.
enum class ServiceMode {
    easyLoad,
    packageLoad,
    digitalCashIn,
    digitalCashOut,
    bag,
    delivery,
    installation,
    repair,
};

// Every mode in declaration order.
const QList<ServiceMode>& allServiceModes();
// The member's name, e.g. "digitalCashIn".
QString serviceModeName(ServiceMode mode);
// The text form, e.g. "ServiceMode.digitalCashIn".
QString serviceModeText(ServiceMode mode);

bool isSimLoad(ServiceMode mode);
bool isDigitalTransfer(ServiceMode mode);
bool isFixedService(ServiceMode mode);
