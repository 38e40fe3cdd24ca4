#pragma once

#include <QString>

// Gives each test its own home, application-data and preference directories, and closes the
// database after each test so nothing leaks from one test into the next.
class TestEnvironment
{
public:
    // Before the application object exists: the offscreen platform, the test framework's own
    // arguments, standard paths in test mode, and the application's default locale.
    static void prepareProcess(int& argc, char** argv);
    // After it exists: registers the per-test listener and runs every test selected.
    static int run();

    // The current test's home directory (everything the application writes lies below it).
    static QString homeDir();
};
