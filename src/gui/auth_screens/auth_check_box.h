#pragma once

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QString>

// The check boxes of the sign-in forms.
namespace authCheckBox {

// Blue-grey text beside a box that grows with the window like the text does; for the current scale.
inline QString styleSheet()
{
    return QStringLiteral("QCheckBox { color: %1; spacing: %2px; }"
                          " QCheckBox::indicator { width: %3px; height: %3px; }")
        .arg(palette::css(palette::blueGrey))
        .arg(Scaler::w(10))
        .arg(Scaler::sp(18));
}

} // namespace authCheckBox
