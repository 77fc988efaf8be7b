#pragma once

#include "service/configfile.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TNumInp;

// "Module to File": reads a range of parameters of one memory of a module and saves them as a
// section of a configuration file, as a new file (Save) or added to one (Append).
class TServRForm : public QDialog
{
public:
    explicit TServRForm(qint32 handle, QWidget *parent = nullptr);

    TNumInp *NumInp1;
    TNumInp *NumInp2;
    QGroupBox *MemoryType1;
    QRadioButton *RamButton;
    QRadioButton *EEpromButton;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *OKBtn;
    QPushButton *OkBtn2;
    QPushButton *CloseBtn;
    QLabel *Label3;
    QProgressBar *Meter;

    // Asks for the file to write (append: an existing one); empty when cancelled. The default
    // shows the file dialog with the filter "Configuration File|*.cfg".
    std::function<QString(bool append)> chooseFile;

    void SetModule(quint16 group, quint16 station);
    // Save (a new file) and Append.
    void OkBtn2Click() { transfer(false); }
    void OKBtnClick() { transfer(true); }

private:
    void transfer(bool append);

    qint32 m_handle;
};
