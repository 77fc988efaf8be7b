/*
 * ModulePage sets up the same simulated bus page as EditPage, but the form text gets no bus of its
 * own: the control records must bring their own. cycle polls every TKivoBus found on the form
 * after each bus system step. The constructor saves the run state before it installs the system
 * and sets pageRunning, and the destructor removes the form first and then restores both.
 * heatRecord and heatRecord820 build meter records for the heat tests.
 */
#include "module_testenv.h"

#include "access/systeminstance.h"
#include "app/pageclasses.h"
#include "bus/kivobus.h"
#include "bus/registerbus.h"
#include "bus/heatrecord.h"
#include "controls/registercontrols.h"
#include "page/reader.h"
#include "page/registry.h"
#include "page/textform.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QJsonDocument>

void ensureWidgetApplication()
{
    if (QCoreApplication::instance())
        return;
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "test_controls";
    static char *argv[] = {name, nullptr};
    // Lives until the program ends: widgets of later tests need it too.
    new QApplication(argc, argv);
    installFontSubstitutes();
}

namespace {

QJsonObject imageOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

void registerClasses()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registerPageClasses(registry);
    registerBusClasses(registry);
    registerControlClasses(registry);
}

} // namespace

// system is declared after driver and so gets a driver that already exists. m_savedState copies
// the run state before the body changes it.
ModulePage::ModulePage(const char *imageJson)
    : driver(imageOf(imageJson))
    , system(driver)
    , m_savedState(runState())
{
    ensureWidgetApplication();
    // This runs on every construction, not only when the application is first made.
    registerClasses();
    setKivoSystem(&system);
    runState().pageRunning = true;
}

ModulePage::~ModulePage()
{
    // After the form is gone no component can still reach the bus system, so it is uninstalled
    // only now.
    form.reset();
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

bool ModulePage::load(const QByteArray &controls)
{
    // The controls go straight before the form's final "end", so any bus must be among them.
    const QByteArray text = "object KIVOForm1: TKIVOForm\r\n"
                            "  Left = 0\r\n"
                            "  Top = 0\r\n"
                            "  Width = 400\r\n"
                            "  Height = 200\r\n"
                            "  Color = clBtnFace\r\n"
                            "  Font.Charset = DEFAULT_CHARSET\r\n"
                            "  Font.Color = clWindowText\r\n"
                            "  Font.Height = -11\r\n"
                            "  Font.Name = 'MS Sans Serif'\r\n"
                            "  Font.Style = []\r\n"
                            "  TextHeight = 13\r\n" +
                            controls + "end\r\n";
    TReader reader;
    reader.setErrorHook([this](const QString &message, bool &handled) {
        messages.append(message);
        handled = true;
    });
    const QByteArray file = PageFile::serialize(TextForm::fromText(text));
    std::unique_ptr<TComponent> root = reader.readRoot(PageFile::parse(file));
    // If the root is not a TKIVOForm, root deletes it on return. Otherwise form takes ownership.
    form.reset(dynamic_cast<TKIVOForm *>(root.get()));
    if (form)
        root.release();
    return form && messages.isEmpty();
}

TKivoBus &ModulePage::bus() const
{
    return *find<TKivoBus>("KivoBus1");
}

void ModulePage::cycle(int steps)
{
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        // Buses are polled in the form's component order, and only after the system step. On a
        // form without a bus, a cycle is just the system step.
        for (TComponent *component : form->Components()) {
            if (auto *bus = dynamic_cast<TKivoBus *>(component))
                bus->PollSources();
        }
    }
}

QByteArray heatRecord(int length, std::initializer_list<std::pair<int, quint8>> bytes)
{
    // Every position given must be below length.
    QByteArray record(length, '\0');
    for (const auto &[position, value] : bytes)
        record[position] = char(value);
    return record;
}

QByteArray heatRecord820(std::initializer_list<std::pair<int, int>> digits)
{
    QByteArray record(HeatRecordLength820, '0');
    for (const auto &[position, digit] : digits)
        record[position] = char(0x30 | digit);
    return record;
}
