#include "core/qtenv.h"
#include "page/registry.h"
#include "testpageform.h"
#include "toolkit/qtconvert.h"
#include "toolkit/registertoolkit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when CTest lists the tests, which it does without the tests' environment.
    prepareQtEnvironment(true);
    QApplication application(argc, argv);
    installFontSubstitutes();
    ClassRegistry &registry = ClassRegistry::instance();
    registry.registerClass<TTestPageForm>();
    registerToolkitClasses(registry);
    return RUN_ALL_TESTS();
}
