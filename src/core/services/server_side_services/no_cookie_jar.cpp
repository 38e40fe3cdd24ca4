/*
 * Overrides the jar's read and its three writes without calling the base class, so its stored list
 * stays empty.
 */
#include "core/services/server_side_services/no_cookie_jar.h"

QList<QNetworkCookie> NoCookieJar::cookiesForUrl(const QUrl&) const
{
    return {};
}

bool NoCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&)
{
    return false;
}

bool NoCookieJar::insertCookie(const QNetworkCookie&)
{
    return false;
}

bool NoCookieJar::updateCookie(const QNetworkCookie&)
{
    return false;
}
