#pragma once

#include "core/platform/secret_store.h"

#include <QHash>
#include <QObject>
#include <QStringList>

// A secret store the test drives: what it holds, which operations fail, and when writes finish.
// Installs itself as the shared store for its lifetime.
class FakeSecretStore : public QObject, public SecretStore
{
    Q_OBJECT

public:
    FakeSecretStore();
    ~FakeSecretStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // The secrets held, set and inspected directly (no call is recorded).
    QHash<QString, QString> secrets;
    // Each call as "read <key>", "write <key>" or "remove <key>", in order (never the value).
    QStringList calls;

    // Failing operations throw a PosError; held reads and writes wait until `release()`.
    void failReads(bool fail = true) { m_failReads = fail; }
    void failWrites(bool fail = true) { m_failWrites = fail; }
    void failRemoves(bool fail = true) { m_failRemoves = fail; }
    void holdReads() { m_holdReads = true; }
    void holdWrites() { m_holdWrites = true; }
    void release();

Q_SIGNALS:
    void released();

private:
    bool m_failReads = false;
    bool m_failWrites = false;
    bool m_failRemoves = false;
    bool m_holdReads = false;
    bool m_holdWrites = false;
};
