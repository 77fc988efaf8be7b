#include "app/pageclasses.h"
#include "core/qtenv.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when CTest lists the tests, which it does without the tests' environment.
    prepareQtEnvironment(true);
    QApplication application(argc, argv);
    installFontSubstitutes();
    registerPageClasses();
    return RUN_ALL_TESTS();
}
