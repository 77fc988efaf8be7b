/*
 * Builds the pages the control tests run on. Given object records are wrapped in a fixed TKIVOForm
 * header and end, a KivoBus component can be added after them, and the result is loaded into a
 * LivePage. focusOn shows that form and puts the focus on one widget for keyboard tests.
 */
#include "controlpage.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// RAM and EEPROM keys are parameter numbers and the values are decimal, for example 4660 = 0x1234
// and 6 = 0x0006.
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

namespace {

QByteArray controlForm(const QByteArray &controls)
{
    return "object KIVOForm1: TKIVOForm\n"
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
           controls + "end\n";
}

} // namespace

bool loadForm(LivePage &page, const QByteArray &controls)
{
    // Fails if the reader reported anything or the loaded root is not a TKIVOForm.
    return page.load(controlForm(controls)) && page.form<TKIVOForm>();
}

bool loadFormWithBus(LivePage &page, const QByteArray &controls)
{
    // The bus record is added after the controls, so it still sits inside the form's closing end.
    return loadForm(page, controls + "  object KivoBus1: TKivoBus\n"
                                     "    CommPort = COM1\n"
                                     "  end\n");
}

void focusOn(LivePage &page, QWidget *widget)
{
    TKIVOForm *form = page.form<TKIVOForm>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        QApplication::setActiveWindow(form);
    widget->setFocus(Qt::OtherFocusReason);
}
