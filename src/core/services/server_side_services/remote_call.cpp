/*
 * Awaits a request handed over as a task and turns its reply into a checked reply, a bool or an
 * exception, and decides which local pictures may be uploaded. The three awaiting functions log
 * the status before judging it, so a refused status is written too when there is a label.
 */
#include "core/services/server_side_services/remote_call.h"

#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/pos_error.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace remote {

void logStatus(const QString& label, int status)
{
    if (!label.isEmpty())
        qCDebug(lcNetwork).noquote() << label + QString::number(status);
}

void logBody(const QString& label, const QString& body)
{
    // Applied to the masked text: 160 characters are shown whole, 200 are cut to the first 160
    // with the ellipsis added.
    constexpr int kShown = 160;
    // Masked before it is cut, so a secret value is matched whole.
    const QString shown = maskedSecrets(body);
    qCDebug(lcNetwork).noquote() << label + (shown.size() > kShown ? shown.left(kShown) + QStringLiteral("…") : shown);
}

QCoro::Task<RestReply> expect(QCoro::Task<RestReply> sending, QList<int> accepted, QString failureMessage,
                              QString label)
{
    // The message, label and accepted list are read after this suspension, so they are value
    // parameters kept in the coroutine's frame; references to a caller's temporaries could dangle
    // by then.
    RestReply reply = co_await std::move(sending);
    logStatus(label, reply.status);
    if (!accepted.contains(reply.status))
        throw RemoteRefusal(failureMessage.isEmpty() ? maskedSecrets(reply.text()) : failureMessage, reply.status);
    co_return reply;
}

QCoro::Task<bool> succeeded(QCoro::Task<RestReply> sending, int accepted, QString label)
{
    const RestReply reply = co_await std::move(sending);
    logStatus(label, reply.status);
    co_return reply.status == accepted;
}

QCoro::Task<bool> succeededOrFalse(QCoro::Task<RestReply> sending, int accepted, QString label)
{
    // The await has to stay inside the try, since a failed request throws when the coroutine
    // resumes here.
    try {
        const RestReply reply = co_await std::move(sending);
        logStatus(label, reply.status);
        co_return reply.status == accepted;
    } catch (const std::exception& error) {
        qCDebug(lcNetwork).noquote() << "❌ Request failed:" << errorMessage(error);
    }
    co_return false;
}

std::optional<QString> imageMediaType(const QString& path)
{
    // Goes by the file name alone, without reading the content; an unknown extension gives the
    // default type, which counts as none.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    const QStringList parts = type.name().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    return type.name();
}

std::optional<FilePart> ownPicture(const QString& path, std::optional<QString> contentType)
{
    if (path.isEmpty() || path.startsWith(QLatin1String("/uploads")) || path.startsWith(QLatin1String("http")))
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return std::nullopt;
    QString root;
    try {
        root = QFileInfo(AppPaths::appDataDir()).canonicalFilePath();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Both paths are canonical, so links and ".." are resolved before they are compared.
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps a sibling out: with the root "/data/app", "/data/app2/a.png" does not
    // match. An empty root (a directory that does not exist) is refused first, as the prefix would
    // then be "/" and match every absolute path.
    if (root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return FilePart{canonical, std::move(contentType)};
}

} // namespace remote
