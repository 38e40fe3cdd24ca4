#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// The one reader of the business logo for printing: the logo named by the settings, from a web
// address or a local file, handed on only when it is a PNG, JPEG or GIF image. Never fails: every
// failure gives none, and the receipt then prints no logo.
class LogoValidator
{
public:
    // What a logo fetched from an address may cost: its whole transfer time and its size.
    struct FetchLimits
    {
        int timeoutMs = 12000;
        qint64 maxBytes = 5 * 1024 * 1024;
    };

    LogoValidator() = delete;

    // The image bytes named by `path` ("http://…" or "https://…", or a file path); none for nothing.
    static QCoro::Task<std::optional<QByteArray>> getValidImage(std::optional<QString> path);

    // A GET of `address`: https only (plain http only for a loopback host, as for the vendor
    // service), every redirect held to the same rule, within the limits. The body of a 200 reply
    // when it is an image of the accepted formats; otherwise none.
    static QCoro::Task<std::optional<QByteArray>> fetchNetworkImage(QUrl address, FetchLimits limits);
    static QCoro::Task<std::optional<QByteArray>> fetchNetworkImage(QUrl address);
    // The file's bytes when it exists and they are an image of the accepted formats.
    static std::optional<QByteArray> readLocalImage(const QString& path);
    // `bytes` unchanged when they begin with the PNG, JPEG or GIF signature; none otherwise (also
    // for fewer than four bytes).
    static std::optional<QByteArray> validateImageFormat(const QByteArray& bytes);

    // Whether `path` names a web address rather than a file.
    static bool isNetworkAddress(const QString& path);
};
