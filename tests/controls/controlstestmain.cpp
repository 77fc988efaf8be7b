#include "app/pageclasses.h"
#include "core/qtenv.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <gtest/gtest.h>

// The controls are widgets: one application object for the whole program, with the viewer's
// fonts and page classes.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when CTest lists the tests, which it does without the tests' environment.
    prepareQtEnvironment(true);
    if (qEnvironmentVariableIsEmpty("PANO_MESSAGES"))
        qputenv("PANO_MESSAGES", QByteArray("stderr"));
    QApplication application(argc, argv);
    installFontSubstitutes();
    registerPageClasses();
    return RUN_ALL_TESTS();
}
