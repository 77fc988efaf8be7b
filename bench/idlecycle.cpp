// The anchor of the viewer's processor share: a window and the viewer's idle rhythm with nothing
// to do. A zero-interval timer runs a step that only sleeps 5 ms, the pause the scheduler makes
// after every poll cycle, and a 50 ms timer stands for the flash service's tick. Whatever the
// viewer uses beyond this program is the work of its page.
//
//   bench_idlecycle        # runs until it is ended

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();

    QTimer idle;
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [] { QThread::msleep(5); });
    idle.start();

    QTimer flash;
    flash.setInterval(50);
    QObject::connect(&flash, &QTimer::timeout, [] {});
    flash.start();
    return app.exec();
}
