#include "support/test_environment.h"

#include <QGuiApplication>

// Tests of everything below the screens: no widget exists here (images and fonts still need a
// gui application, on the offscreen platform).
int main(int argc, char** argv)
{
    TestEnvironment::prepareProcess(argc, argv);
    QGuiApplication app(argc, argv);
    return TestEnvironment::run();
}
