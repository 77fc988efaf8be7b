#include "core/qtenv.h"
#include "pkpage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Pages hold widgets, but pkpage needs no display.
    prepareQtEnvironment(true);
    QApplication app(argc, argv);
    return runPkPage(app.arguments().mid(1), stdout, stderr);
}
