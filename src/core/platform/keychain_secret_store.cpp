#include "core/platform/keychain_secret_store.h"

#include "core/pos_error.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Jobs are deleted through the event loop: qtkeychain may still touch a job just after it finished.
struct LaterDeleter
{
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobType> using JobPtr = std::unique_ptr<JobType, LaterDeleter>;

template <typename JobType> JobPtr<JobType> makeJob(const QString& service, const QString& key)
{
    JobPtr<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    // qtkeychain's fallback would keep the secret in a clear settings file: never.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts `job` only once this coroutine waits for it, so a job that finishes at once is not missed.
QCoro::Task<void> run(QKeychain::Job* job)
{
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    co_await std::move(finished);
}

[[noreturn]] void fail(const QString& operation, const QKeychain::Job& job)
{
    throw PosError(operation + QStringLiteral(" failed: ") + job.errorString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    auto running = run(job.get());
    co_await std::move(running);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(QStringLiteral("Secure storage read"), *job);
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    auto running = run(job.get());
    co_await std::move(running);
    if (job->error() != QKeychain::NoError)
        fail(QStringLiteral("Secure storage write"), *job);
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    auto running = run(job.get());
    co_await std::move(running);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(QStringLiteral("Secure storage delete"), *job);
}
