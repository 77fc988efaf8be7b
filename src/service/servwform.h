#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TNumInp;

// "File to Module": writes the values of a configuration file into a module.
class TServWForm : public QDialog
{
public:
    explicit TServWForm(qint32 handle, QWidget *parent = nullptr);

    TNumInp *NumInp1;
    TNumInp *NumInp2;
    // "&Save": loads the file into the module.
    QPushButton *OKBtn;
    QPushButton *CloseBtn;
    QLabel *Label2;
    QProgressBar *Meter;

    // Asks for the file to load; empty when cancelled. The default shows the file dialog with
    // the filter "Configuration File|*.cfg".
    std::function<QString()> chooseFile;

    void SetModule(quint16 group, quint16 station);
    void OKBtnClick();

private:
    qint32 m_handle;
};
