#include "support/test_environment.h"

#include <QApplication>

// Tests of screens and widgets: a widget application on the offscreen platform.
int main(int argc, char** argv)
{
    TestEnvironment::prepareProcess(argc, argv);
    QApplication app(argc, argv);
    return TestEnvironment::run();
}
