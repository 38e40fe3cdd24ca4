#pragma once

#include "core/platform/memory_secret_store.h"

#include <QObject>

#include <memory>

// Uses the keyring when it answers, else memory. The choice is made once, on first use, by a
// harmless read of `probeKey`: an answer (found or not) means the keyring; a failure ("no
// backend", no D-Bus session, no Secret Service…) means memory for the rest of the run, announced
// by one warning line. After the choice, the keyring's own failures reach the caller.
class KeyringOrMemorySecretStore : public QObject, public SecretStore
{
    Q_OBJECT

public:
    KeyringOrMemorySecretStore(std::unique_ptr<SecretStore> keyring, QString probeKey, QObject* parent = nullptr);
    ~KeyringOrMemorySecretStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // True once the keyring has answered the probe.
    bool usesKeyring() const { return m_choice == Choice::Keyring; }

Q_SIGNALS:
    // The probe has decided; calls that arrived while it ran go on.
    void chosen();

private:
    enum class Choice { Undecided, Probing, Keyring, Memory };

    // The store chosen for this run, probing the keyring on the first call.
    QCoro::Task<SecretStore*> chosenStore();

    std::unique_ptr<SecretStore> m_keyring;
    MemorySecretStore m_memory;
    QString m_probeKey;
    Choice m_choice = Choice::Undecided;
};
