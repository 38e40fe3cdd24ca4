#include "core/platform/local_zone.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <time.h>

namespace {

// Puts TZ back as the test found it.
class ZoneVariableGuard
{
public:
    ZoneVariableGuard() : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_value(qgetenv("TZ")) {}
    ~ZoneVariableGuard()
    {
        if (m_wasSet)
            qputenv("TZ", m_value);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_value;
};

// Offsets from UTC of a winter and a summer local time, so summer time shows when the zone has it.
QList<qint64> offsetsOfTheYear()
{
    QList<qint64> offsets;
    for (const int month : {1, 7}) {
        const QDateTime local(QDate(2025, month, 1), QTime(12, 0), Qt::LocalTime);
        offsets << local.offsetFromUtc();
    }
    return offsets;
}

} // namespace

TEST(LocalZone, PinningKeepsTheSystemZoneRules)
{
    ZoneVariableGuard guard;
    qunsetenv("TZ");
    tzset();
    const QList<qint64> before = offsetsOfTheYear();

    localZone::pinForProcess();

    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsetsOfTheYear(), before);
}

TEST(LocalZone, AZoneTheUserChoseStays)
{
    ZoneVariableGuard guard;
    qputenv("TZ", "Europe/Berlin");
    tzset();

    localZone::pinForProcess();

    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    EXPECT_EQ(offsetsOfTheYear(), (QList<qint64>{3600, 7200}));
}
