/*
 * Runs the Module to File dialog. The operator sets a module address, a memory type and a
 * parameter range, and transfer passes them with a chosen file to ConfigFile::save. Both buttons
 * share transfer and differ only in appending to an existing file or writing a new one. The range
 * is checked before any file is asked for, and results go to Meter, Label3 and a message box.
 */
#include "service/servrform.h"

#include "access/systeminstance.h"
#include "controls/numinp.h"
#include "core/messages.h"
#include "service/servicewidgets.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ServiceWidgets;

namespace {
const QString FileFilter = QStringLiteral("Configuration File (*.cfg)");
} // namespace

TServRForm::TServRForm(qint32 handle, QWidget *parent)
    : QDialog(parent)
    , NumInp1(addressField(0, 0))
    , NumInp2(addressField(0, 1))
    , MemoryType1(new QGroupBox(QStringLiteral("Module &Memory Type")))
    , RamButton(new QRadioButton(QStringLiteral("RAM")))
    , EEpromButton(new QRadioButton(QStringLiteral("EEPROM")))
    , Edit1(parameterField(QStringLiteral("$0000")))
    , Edit2(parameterField(QStringLiteral("$0100")))
    , OKBtn(new QPushButton(QStringLiteral("&Append")))
    , OkBtn2(new QPushButton(QStringLiteral("&Save")))
    , CloseBtn(new QPushButton(QStringLiteral("&Close")))
    , Label3(new QLabel)
    , Meter(meter())
    , m_handle(handle)
{
    setWindowTitle(QStringLiteral("Module to File"));
    NumInp1->setObjectName(QStringLiteral("NumInp1"));
    NumInp2->setObjectName(QStringLiteral("NumInp2"));
    MemoryType1->setObjectName(QStringLiteral("MemoryType1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OkBtn2->setObjectName(QStringLiteral("OkBtn2"));
    Label3->setObjectName(QStringLiteral("Label3"));

    auto *address = new QGroupBox(QStringLiteral("Module Address"));
    auto *addressLayout = new QFormLayout(address);
    addressLayout->addRow(QStringLiteral("Group:"), NumInp1);
    addressLayout->addRow(QStringLiteral("Station:"), NumInp2);

    RamButton->setChecked(true);
    auto *memoryLayout = new QVBoxLayout(MemoryType1);
    memoryLayout->addWidget(RamButton);
    memoryLayout->addWidget(EEpromButton);

    auto *range = new QGroupBox(QStringLiteral("Parameter Number"));
    auto *rangeLayout = new QFormLayout(range);
    auto *startLabel = new QLabel(QStringLiteral("Star&t:"));
    startLabel->setBuddy(Edit1);
    auto *stopLabel = new QLabel(QStringLiteral("Sto&p:"));
    stopLabel->setBuddy(Edit2);
    rangeLayout->addRow(startLabel, Edit1);
    rangeLayout->addRow(stopLabel, Edit2);

    auto *fields = new QHBoxLayout;
    fields->addWidget(address);
    fields->addWidget(MemoryType1);
    fields->addWidget(range);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(OkBtn2);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label3);
    layout->addWidget(Meter);
    layout->addLayout(buttons);

    // Enter in a field does not press a button: the fields are checked when left.
    for (QPushButton *button : {OKBtn, OkBtn2, CloseBtn})
        button->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(OkBtn2, &QPushButton::clicked, this, [this] { OkBtn2Click(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    chooseFile = [this](bool append) {
        // Append opens an existing file, while Save may name a new one. Both dialogs show the
        // window title and offer only the .cfg filter.
        return append ? QFileDialog::getOpenFileName(this, windowTitle(), {}, FileFilter)
                      : QFileDialog::getSaveFileName(this, windowTitle(), {}, FileFilter);
    };
}

void TServRForm::SetModule(quint16 group, quint16 station)
{
    // Only fills the address fields. TSearchForm calls it before exec so the dialog opens on the
    // selected module.
    NumInp1->SetValue(group);
    NumInp2->SetValue(station);
}

void TServRForm::transfer(bool append)
{
    const QString rangeError = ConfigFile::rangeError(Edit1->text(), Edit2->text());
    // A bad range is shown in Label3, and no file is asked for.
    if (!rangeError.isEmpty()) {
        Label3->setText(rangeError);
        return;
    }
    // Without a chooser, or on cancel, nothing is transferred.
    const QString path = chooseFile ? chooseFile(append) : QString();
    if (path.isEmpty())
        return;

    ConfigFile::Request request;
    request.handle = m_handle;
    request.memory =
        EEpromButton->isChecked() ? ConfigFile::Memory::EEProm : ConfigFile::Memory::Ram;
    request.group = NumInp1->AsWord();
    request.station = NumInp2->AsWord();
    // parameterNumber is dereferenced unchecked: an empty rangeError is taken to mean both texts
    // are numbers.
    request.start = quint16(*ConfigFile::parameterNumber(Edit1->text()));
    request.stop = quint16(*ConfigFile::parameterNumber(Edit2->text()));
    Label3->setText(QStringLiteral("Module to File"));
    // Painted now because the save below blocks the event loop until it ends.
    Label3->repaint();

    ConfigFile::Outcome outcome;
    // Without a bus, the default Outcome is reported.
    if (TKivoSystemType *bus = KivoSystem()) {
        // The hourglass covers only the save. Each progress step repaints Meter through
        // showProgress.
        const WaitCursor waiting;
        outcome = ConfigFile::save(*bus, request, path, append,
                                   [this](int percent) { showProgress(Meter, percent); });
    }
    // A message from the save is shown first, and then Label3 gets the summary.
    if (!outcome.message.isEmpty())
        showMessage(MsgKind::Error, outcome.message);
    Label3->setText(outcome.ok ? QStringLiteral("Loading OK")
                               : QStringLiteral("Error! File from module could not be saved"));
}
