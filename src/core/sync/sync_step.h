#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// One family's part of a synchronisation pass: the family's name and the push that sends its
// unsynchronised rows. The push reads the token and checks its own gate itself.
struct SyncStep
{
    QString name;
    std::function<QCoro::Task<void>()> run;
};
