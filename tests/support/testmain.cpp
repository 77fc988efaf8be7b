#include "core/qtenv.h"

#include <QByteArray>
#include <gtest/gtest.h>

// The main of test programs that need no application object of their own. Tests run without
// a display and with message boxes answered on standard error, also when started by hand.
int main(int argc, char **argv)
{
    prepareQtEnvironment(true);
    if (qEnvironmentVariableIsEmpty("PANO_MESSAGES"))
        qputenv("PANO_MESSAGES", QByteArray("stderr"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
