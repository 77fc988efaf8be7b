/*
 * EditPage builds a page of bound controls on a simulated bus for the edit tests. The constructor
 * parses the JSON image into the SimulatedBus driver, wraps it in the bus system, saves the run
 * state and then installs that system with pageRunning set. load wraps the given control records
 * into a complete form text that ends with the bus component, and reads it while collecting every
 * reader message. cycle then drives the system and that bus in the order the scheduler uses. The
 * destructor undoes the constructor's global changes in reverse order.
 */
#include "edit_testpage.h"

#include "access/systeminstance.h"
#include "app/pageclasses.h"
#include "bus/kivobus.h"
#include "bus/registerbus.h"
#include "controls/registercontrols.h"
#include "core/qtenv.h"
#include "page/reader.h"
#include "page/registry.h"
#include "page/textform.h"
#include "toolkit/qtconvert.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QWidget>

const char *const EditTestImage = R"({
    "modules": [
        { "group": 0, "station": 1,
          "ram": { "10": 4660, "11": 65535, "12": 215, "13": 15, "20": 65535, "21": 65521,
                   "30": 6, "31": 20771 },
          "eeprom": { "300": 700 },
          "memtext": { "10": ["Supply temperature", "0.1 degrees C"] } },
        { "group": 0, "station": 2, "silent": true, "ram": { "10": 5 } }
    ]
})";

void ensureEditTestApplication()
{
    // Only the first call creates the application. The class registration below runs on every
    // call.
    if (!QCoreApplication::instance()) {
        prepareQtEnvironment(true);
        // These are static because QApplication keeps referring to argc and argv for as long as it
        // exists.
        static int argc = 1;
        static char name[] = "test_controls";
        static char *argv[] = {name, nullptr};
        // Lives until the program ends: the widgets of later tests need it too.
        new QApplication(argc, argv);
        installFontSubstitutes();
    }
    ClassRegistry &registry = ClassRegistry::instance();
    registerPageClasses(registry);
    registerBusClasses(registry);
    registerControlClasses(registry);
}

// Members are initialised in their declaration order, not in the order of this list. driver is
// declared before system, so system is handed a driver that already exists. m_savedState copies
// the run state before the body sets pageRunning.
EditPage::EditPage(const char *imageJson)
    : driver(QJsonDocument::fromJson(QByteArray(imageJson)).object())
    , system(driver)
    , m_savedState(runState())
{
    ensureEditTestApplication();
    setKivoSystem(&system);
    runState().pageRunning = true;
}

EditPage::~EditPage()
{
    // The page goes first: its bus component closes its port in the bus system.
    form.reset();
    // After the form is gone no component can still reach the bus system, so it is uninstalled
    // only now.
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

bool EditPage::load(const QByteArray &controls)
{
    // The control records go between the form properties and the bus object, so KivoBus1 is always
    // the last child. The control records must end with their own "end" lines.
    const QByteArray text = "object KIVOForm1: TKIVOForm\n"
                            "  Left = 0\n"
                            "  Top = 0\n"
                            "  Width = 500\n"
                            "  Height = 300\n"
                            "  Color = clBtnFace\n"
                            "  Font.Charset = DEFAULT_CHARSET\n"
                            "  Font.Color = clWindowText\n"
                            "  Font.Height = -11\n"
                            "  Font.Name = 'MS Sans Serif'\n"
                            "  Font.Style = []\n"
                            "  ShowHint = True\n"
                            "  TextHeight = 13\n" +
                            controls +
                            "  object KivoBus1: TKivoBus\n"
                            "    CommPort = COM1\n"
                            "  end\n"
                            "end\n";
    TReader reader;
    // The hook records every message in readErrors and marks it handled, so the problems show up
    // in load's return value.
    reader.setErrorHook([this](const QString &message, bool &handled) {
        readErrors.append(message);
        handled = true;
    });
    // The text is turned into serialized file bytes and parsed back, so the reader is given a
    // parsed page file rather than the text itself.
    const QByteArray file = PageFile::serialize(TextForm::fromText(text));
    std::unique_ptr<TComponent> root = reader.readRoot(PageFile::parse(file));
    // If the root is not a TKIVOForm, form stays null and root deletes the component on return.
    // Otherwise release hands ownership to form.
    form.reset(dynamic_cast<TKIVOForm *>(root.get()));
    if (form)
        root.release();
    // A form that was read with messages is kept in form, but load still returns false.
    return form && readErrors.isEmpty();
}

void EditPage::cycle(int steps)
{
    // A step count of zero or less does nothing.
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        bus().PollSources();
    }
}

void EditPage::focus(QWidget *widget)
{
    form->show();
    form->activateWindow();
    // If the window does not become active within the wait, it is made the active window directly,
    // so the focus call that follows still reaches the widget.
    if (!QTest::qWaitForWindowActive(form.get()))
        QApplication::setActiveWindow(form.get());
    widget->setFocus(Qt::OtherFocusReason);
}

TKivoBus &EditPage::bus() const
{
    // The bus is found under the name that load gives it.
    return *dynamic_cast<TKivoBus *>(form->FindComponent(QStringLiteral("KivoBus1")));
}
