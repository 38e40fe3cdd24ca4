/*
 * Turns a report title into a file name base in one pass, remembering whether the previous
 * character was replaced.
 */
#include "core/documents/report_bundle.h"

QString ReportBundle::fileBaseFor(const QString& title)
{
    QString base;
    bool inRun = false;
    for (const QChar c : title.toLower()) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (kept)
            base.append(c);
        else if (!inRun)
            base.append(u'_');
        inRun = !kept;
    }
    return base;
}
