#pragma once

#include <benchmark/benchmark.h>

#include <QString>

// Shared by the benchmark executables: a temporary application-data directory, an application
// object for the event loop, and a reporter that prints each "<name>/awaited" beside its
// "<name>/direct" twin as a ratio.
namespace bench {

// Runs every registered benchmark inside a QCoreApplication with the standard paths pointed at a
// fresh temporary directory. Use as the body of main().
int runAll(int argc, char** argv);

// The application-data directory of this run.
QString dataDir();

} // namespace bench
