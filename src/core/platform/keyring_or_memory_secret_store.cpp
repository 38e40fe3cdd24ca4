/*
 * Forwards each read, write and remove to one of two stores, picked by chosenStore(). The first
 * call moves m_choice from Undecided to Probing and reads the probe key from the keyring; calls
 * that arrive meanwhile wait for chosen(). The choice then settles on Keyring or Memory and stays
 * there.
 */
#include "core/platform/keyring_or_memory_secret_store.h"

#include "core/logging.h"
#include "core/pos_error.h"

#include <qcoro/qcorosignal.h>

KeyringOrMemorySecretStore::KeyringOrMemorySecretStore(std::unique_ptr<SecretStore> keyring, QString probeKey,
                                                       QObject* parent)
    : QObject(parent), m_keyring(std::move(keyring)), m_probeKey(std::move(probeKey))
{
}

KeyringOrMemorySecretStore::~KeyringOrMemorySecretStore() = default;

QCoro::Task<SecretStore*> KeyringOrMemorySecretStore::chosenStore()
{
    // Waiting here keeps a second caller from starting a probe of its own. Once chosen() resumes
    // it, m_choice is settled and the block below is skipped.
    if (m_choice == Choice::Probing) {
        auto deciding = qCoro(this, &KeyringOrMemorySecretStore::chosen);
        co_await std::move(deciding);
    }
    if (m_choice == Choice::Undecided) {
        // Set before the probe is awaited, because another call can enter while this one is
        // suspended.
        m_choice = Choice::Probing;
        bool answered = true;
        QString failure;
        try {
            auto probing = m_keyring->read(m_probeKey);
            co_await std::move(probing);
        } catch (...) {
            // An exception counts as no answer, whereas a read that finds nothing does not throw
            // and so selects the keyring.
            answered = false;
            failure = errorMessage(std::current_exception());
        }
        if (answered) {
            m_choice = Choice::Keyring;
        } else {
            m_choice = Choice::Memory;
            qCWarning(lcSession).noquote() << QStringLiteral("⚠️ No keyring answered (%1): secrets are kept in "
                                                             "memory for this run only, never in a file")
                                                  .arg(failure);
        }
        // Emitted for both outcomes, or waiting calls would never go on, and only after m_choice
        // is final, because they read it as soon as they resume.
        Q_EMIT chosen();
    }
    SecretStore* store = m_choice == Choice::Keyring ? m_keyring.get() : static_cast<SecretStore*>(&m_memory);
    co_return store;
}

QCoro::Task<std::optional<QString>> KeyringOrMemorySecretStore::read(QString key)
{
    auto choosing = chosenStore();
    SecretStore* store = co_await std::move(choosing);
    auto reading = store->read(key);
    std::optional<QString> value = co_await std::move(reading);
    co_return value;
}

QCoro::Task<void> KeyringOrMemorySecretStore::write(QString key, QString value)
{
    auto choosing = chosenStore();
    SecretStore* store = co_await std::move(choosing);
    auto writing = store->write(key, value);
    co_await std::move(writing);
}

QCoro::Task<void> KeyringOrMemorySecretStore::remove(QString key)
{
    auto choosing = chosenStore();
    SecretStore* store = co_await std::move(choosing);
    auto removing = store->remove(key);
    co_await std::move(removing);
}
