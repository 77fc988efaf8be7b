/*
 * A dialog that writes a chosen configuration file into one module, addressed by the group and
 * station typed into the two number inputs. The constructor builds the layout and installs a
 * default chooseFile that opens a file-open dialog filtered to .cfg files. A caller or test may
 * replace chooseFile before the Save button is pressed. SetModule presets the address inputs.
 * OKBtnClick reads those inputs as words only at the moment of the click, passes them with the
 * file to ConfigFile::load, moves the meter from the load's progress callback and reports the
 * outcome in the label and in a message box.
 */
#include "service/servwform.h"

#include "access/systeminstance.h"
#include "controls/numinp.h"
#include "core/messages.h"
#include "service/configfile.h"
#include "service/servicewidgets.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ServiceWidgets;

TServWForm::TServWForm(qint32 handle, QWidget *parent)
    : QDialog(parent)
    , NumInp1(addressField(0, 0))
    , NumInp2(addressField(0, 1))
    , OKBtn(new QPushButton(QStringLiteral("&Save")))
    , CloseBtn(new QPushButton(QStringLiteral("&Close")))
    , Label2(new QLabel)
    , Meter(meter())
    , m_handle(handle)
{
    setWindowTitle(QStringLiteral("File to Module"));
    NumInp1->setObjectName(QStringLiteral("NumInp1"));
    NumInp2->setObjectName(QStringLiteral("NumInp2"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    Label2->setObjectName(QStringLiteral("Label2"));

    auto *address = new QGroupBox(QStringLiteral("Module Address"));
    auto *addressLayout = new QFormLayout(address);
    addressLayout->addRow(QStringLiteral("Group:"), NumInp1);
    addressLayout->addRow(QStringLiteral("Station:"), NumInp2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(address);
    layout->addWidget(Label2);
    layout->addWidget(Meter);
    layout->addLayout(buttons);

    // Escape closes the window (the dialog's own key); Enter presses no button.
    OKBtn->setAutoDefault(false);
    CloseBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Close accepts the dialog rather than rejecting it, so a caller of exec sees Accepted whether
    // or not anything was saved.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    // The lambda reads windowTitle when it is called, not now, so the file dialog's caption
    // follows any later change to the title.
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, windowTitle(), {},
                                            QStringLiteral("Configuration File (*.cfg)"));
    };
}

void TServWForm::SetModule(quint16 group, quint16 station)
{
    NumInp1->SetValue(group);
    NumInp2->SetValue(station);
}

void TServWForm::OKBtnClick()
{
    // An unset chooseFile gives an empty path and is treated like a cancelled dialog: nothing is
    // loaded and the label keeps its text.
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return;
    Label2->setText(QStringLiteral("File to Module"));
    // The load below runs synchronously inside this handler, so the label is painted now;
    // otherwise the new text would appear only after the load had finished.
    Label2->repaint();

    ConfigFile::Outcome outcome;
    // Without a system object no load is attempted and outcome stays default-constructed; its
    // empty message shows no box.
    if (TKivoSystemType *bus = KivoSystem()) {
        const WaitCursor waiting;
        // Each percentage the load reports is forwarded to the meter through showProgress while
        // the wait cursor is held, and the cursor is held only until this block ends.
        outcome = ConfigFile::load(*bus, m_handle, NumInp1->AsWord(), NumInp2->AsWord(), path,
                                   [this](int percent) { showProgress(Meter, percent); });
    }
    if (!outcome.message.isEmpty())
        showMessage(MsgKind::Error, outcome.message);
    // A successful load clears the label; a failed one leaves the error text in view after any
    // message box has closed.
    Label2->setText(outcome.ok ? QString()
                               : QStringLiteral("Error! File could not be written to KIVO module"));
}
