/*
 * Hashes and verifies passwords with libsodium away from the calling thread. Both coroutines make
 * sure the library has started, turn the text into bytes, hand them to a blocking helper on the
 * thread pool and resume with its result. The cost limits are process-wide atomics that setLimits
 * writes and hash reads; verify does not use them.
 */
#include "core/services/password_hasher.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<unsigned long long> currentOpsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> currentMemLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

void ensureSodium()
{
    // sodium_init() is safe to call from several threads and more than once; it only fails when
    // the library cannot start at all.
    static const int started = sodium_init();
    // A repeated sodium_init() returns 1, which is also success, so only a negative value counts
    // as failure. The static keeps the first result, so after a failed start each later call
    // throws too.
    if (started < 0)
        throw std::runtime_error("The password library could not start");
}

} // namespace

void PasswordHasher::setLimits(unsigned long long opsLimit, std::size_t memLimit)
{
    currentOpsLimit.store(opsLimit);
    currentMemLimit.store(memLimit);
}

void PasswordHasher::useInteractiveLimits()
{
    setLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

void PasswordHasher::useMinimumLimits()
{
    setLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

QString PasswordHasher::hashNow(const QByteArray& password, unsigned long long opsLimit, std::size_t memLimit)
{
    char verifier[crypto_pwhash_STRBYTES];
    // A non-zero result typically means the memory for this cost could not be had. The empty
    // string carries that back from the worker, and hash turns it into an exception.
    if (crypto_pwhash_str(verifier, password.constData(), static_cast<unsigned long long>(password.size()), opsLimit,
                          memLimit) != 0)
        return {};
    return QString::fromLatin1(verifier);
}

bool PasswordHasher::verifyNow(const QByteArray& password, const QByteArray& verifier)
{
    return crypto_pwhash_str_verify(verifier.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

QCoro::Task<QString> PasswordHasher::hash(QString password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    const unsigned long long opsLimit = currentOpsLimit.load();
    const std::size_t memLimit = currentMemLimit.load();
    // The limits were read before the job starts, so a later setLimits does not change a hash
    // already under way.
    auto hashing = QtConcurrent::run(&PasswordHasher::hashNow, bytes, opsLimit, memLimit);
    const QString verifier = co_await hashing;
    if (verifier.isEmpty())
        throw std::runtime_error("Password hashing failed: not enough memory");
    co_return verifier;
}

QCoro::Task<bool> PasswordHasher::verify(QString password, QString verifier)
{
    if (verifier.isEmpty())
        co_return false;
    ensureSodium();
    const QByteArray passwordBytes = password.toUtf8();
    const QByteArray verifierBytes = verifier.toLatin1();
    auto checking = QtConcurrent::run(&PasswordHasher::verifyNow, passwordBytes, verifierBytes);
    const bool matches = co_await checking;
    co_return matches;
}
