/*
 * Translates Qt's reachability and transport medium into the application's kind names. current()
 * does the mapping for both check() and the changed() signal, so the two agree. Without a backend
 * no signal is connected and the report is empty, which counts as online.
 */
#include "core/platform/qt_connectivity_source.h"

#include "core/logging.h"

#include <QNetworkInformation>

QtConnectivitySource::QtConnectivitySource(QObject* parent) : ConnectivitySource(parent)
{
    m_hasBackend = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (!m_hasBackend) {
        qCInfo(lcNetwork).noquote() << "⚠️ No network-information backend: the device counts as online";
        return;
    }
    // Both properties are watched because a move from Wi-Fi to Ethernet can leave reachability as
    // it was. One network change can therefore emit changed() twice with the same kinds.
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this] { Q_EMIT changed(current()); });
    connect(QNetworkInformation::instance(), &QNetworkInformation::transportMediumChanged, this,
            [this] { Q_EMIT changed(current()); });
}

QCoro::Task<QStringList> QtConnectivitySource::check()
{
    co_return current();
}

QStringList QtConnectivitySource::current() const
{
    if (!m_hasBackend)
        return {};
    const auto* info = QNetworkInformation::instance();
    // Only Disconnected gives "none"; local, site or unknown reachability goes on to the medium
    // and counts as online.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {QStringLiteral("none")};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {QStringLiteral("ethernet")};
    case QNetworkInformation::TransportMedium::WiFi:
        return {QStringLiteral("wifi")};
    case QNetworkInformation::TransportMedium::Cellular:
        return {QStringLiteral("mobile")};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {QStringLiteral("bluetooth")};
    default:
        return {QStringLiteral("other")};
    }
}
