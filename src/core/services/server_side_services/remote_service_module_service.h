#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// SIMs and load packages on the vendor's service. Every body value travels as a JSON text or null:
// the callers write amounts as number text ("250.0") and ids as decimal digits.
class RemoteServiceModuleService
{
public:
    // The six values of a SIM, as they travel.
    struct SimValues
    {
        std::optional<QString> name;
        std::optional<QString> number;
        std::optional<QString> balance;
        std::optional<QString> loadAmount;
        std::optional<QString> salePrice;
        std::optional<QString> margin;
    };

    // The four values of a package; `simId` is the SIM's id in decimal, or none for every SIM.
    struct PackageValues
    {
        QString name;
        QString price;
        std::optional<QString> description;
        std::optional<QString> simId;
    };

    // GET /finance/sims: the decoded list on 200, otherwise PosError "Failed to fetch sims".
    static QCoro::Task<QJsonArray> getSims(QString token);
    // POST /finance/sims: the reply decoded as a JSON object whatever the status; a refusal is told
    // apart only by the caller finding no integer "id" in it. Fails only on transport or decoding.
    static QCoro::Task<QJsonObject> createSim(SimValues values, QString token);
    // PUT /finance/sims/{id}: whether the status is 200.
    static QCoro::Task<bool> updateSim(qint64 id, SimValues values, QString token);
    // DELETE /finance/sims/{id}: whether the status is 200.
    static QCoro::Task<bool> deleteSim(qint64 id, QString token);

    // GET /finance/sim-packages: the decoded list on 200, otherwise PosError "Failed to fetch packages".
    static QCoro::Task<QJsonArray> getPackages(QString token);
    // POST /finance/sim-packages: as createSim.
    static QCoro::Task<QJsonObject> createPackage(PackageValues values, QString token);
    // PUT /finance/sim-packages/{id}: whether the status is 200.
    static QCoro::Task<bool> updatePackage(qint64 id, PackageValues values, QString token);
    // DELETE /finance/sim-packages/{id}: whether the status is 200.
    static QCoro::Task<bool> deletePackage(qint64 id, QString token);
};
