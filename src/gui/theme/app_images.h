#pragma once

#include <QString>

// The application's own pictures, embedded as resources.
namespace appImages {

// The "VARNEK POS" mark with its name: splash, sign-in pages and the side menu.
inline QString logo()
{
    return QStringLiteral(":/images/logo.svg");
}

// The teal scene of a point-of-sale terminal beside the account recovery pages.
inline QString banner()
{
    return QStringLiteral(":/images/banner.svg");
}

} // namespace appImages
