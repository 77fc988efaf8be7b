#include "core/qtenv.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

// The windows of supervision need an application object; everything else runs under it too.
// No display, and message boxes answered on standard error, also when started by hand.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    prepareQtEnvironment(true);
    if (qEnvironmentVariableIsEmpty("PANO_MESSAGES"))
        qputenv("PANO_MESSAGES", QByteArray("stderr"));
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
