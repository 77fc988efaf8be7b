#include "app/application.h"
#include "core/qtenv.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when CTest lists the tests, which it does without the tests' environment.
    prepareQtEnvironment(true);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
