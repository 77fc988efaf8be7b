#include "core/qtenv.h"

#include <QApplication>
#include <gtest/gtest.h>

// The bus access windows are widgets: one application object for the whole program.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when CTest lists the tests, which it does without the tests' environment.
    prepareQtEnvironment(true);
    if (qEnvironmentVariableIsEmpty("PANO_MESSAGES"))
        qputenv("PANO_MESSAGES", QByteArray("stderr"));
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
