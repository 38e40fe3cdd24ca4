/*
 * Sets the offscreen platform before QApplication is constructed and runs the tests while that
 * object is alive.
 */
#include "support/test_environment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestEnvironment::prepareProcess();
    QApplication app(argc, argv);
    TestEnvironment::install();
    return RUN_ALL_TESTS();
}
