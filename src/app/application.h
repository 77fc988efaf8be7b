#pragma once

#include <QApplication>
#include <QString>

// The viewer's application object. It keeps the application title that the menus, the page
// form and the message boxes show, and it is the last line of defence against exceptions: an
// exception that leaves an event handler is shown the way the run-time library's default
// handler shows it (an error box with the exception's message) and the loop goes on.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The title of the running application object; empty when it is not a TApplication.
    static QString Title();
    static void SetTitle(const QString &title);

    // Ends the running message loop with code. Without a running loop there is nothing to end,
    // and Qt would otherwise make every later modal loop return at once.
    static void Terminate(int code = 0);

    // Shows message like the default exception handler: error icon, OK.
    static void ShowException(const QString &message);

private:
    QString m_title;
};

// True while the running program is the viewer: its title, upper-cased, begins with
// "PANO VIEWER". The page form offers the viewer's menu and quit question only then.
bool titleIsPanoViewer();
