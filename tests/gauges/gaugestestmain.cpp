#include "app/pageclasses.h"
#include "core/qtenv.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <gtest/gtest.h>

// The instruments are widgets: the program runs with an application object of its own.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    prepareQtEnvironment(true);
    QApplication application(argc, argv);
    installFontSubstitutes();
    registerPageClasses();
    return RUN_ALL_TESTS();
}
