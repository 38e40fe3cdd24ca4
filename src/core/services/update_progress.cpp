/*
 * Clamps before comparing, so setting 1.2 while at 1.0 emits nothing.
 */
#include "core/services/update_progress.h"

#include <algorithm>

void UpdateProgress::setValue(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped == m_value)
        return;
    m_value = clamped;
    Q_EMIT changed(m_value);
}
