#pragma once

#include <QString>

// Gives each test its own home, application-data and preference directories, and closes the
// database after each test so nothing leaks from one test into the next.
class TestEnvironment
{
public:
    // Before the application object exists: standard paths in test mode, process-wide settings.
    static void prepareProcess();
    // After it exists: registers the per-test listener.
    static void install();

    // The current test's home directory (everything the application writes lies below it).
    static QString homeDir();
};
