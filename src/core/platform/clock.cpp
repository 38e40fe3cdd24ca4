/*
 * Hands out the process-wide clock: the installed one if there is one, else a system clock built
 * on first use.
 */
#include "core/platform/clock.h"

namespace {

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Only the address is kept, so an installed clock must stay alive until install() replaces it.
const Clock* installed = nullptr;

} // namespace

const Clock& Clock::current()
{
    static const SystemClock system;
    return installed ? *installed : system;
}

void Clock::install(const Clock* clock)
{
    installed = clock;
}
