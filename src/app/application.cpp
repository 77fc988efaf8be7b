#include "app/application.h"

#include "core/exception.h"
#include "core/messages.h"

#include <QThread>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The viewer ends when its page is closed, not when the last window disappears; the page
    // form is freed by then and must not take the application with it on its own.
    setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &e) {
        ShowException(e.message());
    } catch (const std::exception &e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
    return false;
}

QString TApplication::Title()
{
    const auto *application = dynamic_cast<TApplication *>(QCoreApplication::instance());
    return application ? application->m_title : QString();
}

void TApplication::SetTitle(const QString &title)
{
    if (auto *application = dynamic_cast<TApplication *>(QCoreApplication::instance())) {
        application->m_title = title;
        // For the page command button, which lives below the application.
        application->setProperty("panoTitle", title);
    }
}

void TApplication::Terminate(int code)
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

void TApplication::ShowException(const QString &message)
{
    showMessage(MsgKind::Error, message, MsgButtons::Ok);
}

bool titleIsPanoViewer()
{
    return TApplication::Title().toUpper().startsWith(QLatin1String("PANO VIEWER"));
}
