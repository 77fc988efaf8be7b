/*
 * Implements InstrumentPage: the simulated bus is built from the JSON image, the bus system wraps
 * it and is installed as the current system, and page text is read through the text-form round
 * trip. cycle drives polling, and the destructor undoes the setup in reverse.
 */
#include "instrumentpage.h"

#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "page/reader.h"
#include "page/textform.h"

#include <QImage>
#include <QJsonDocument>

InstrumentPage::InstrumentPage(const char *imageJson)
    : driver(QJsonDocument::fromJson(QByteArray(imageJson)).object())
    , system(driver)
    , m_savedState(runState())
{
    setKivoSystem(&system);
    runState().pageRunning = true;
}

InstrumentPage::~InstrumentPage()
{
    // The page goes first: its bus component closes its port in the bus system.
    form.reset();
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

bool InstrumentPage::load(const QByteArray &instruments)
{
    return loadPage("object KIVOForm1: TKIVOForm\n"
                    "  Left = 0\n"
                    "  Top = 0\n"
                    "  Width = 500\n"
                    "  Height = 300\n"
                    "  Color = clBtnFace\n"
                    "  ShowHint = True\n"
                    "  TextHeight = 13\n" +
                    instruments +
                    "  object KivoBus1: TKivoBus\n"
                    "    CommPort = COM1\n"
                    "  end\n"
                    "end\n");
}

bool InstrumentPage::loadPage(const QByteArray &text)
{
    TReader reader;
    // Marking each error handled lets the reader continue, so one load reports every bad property.
    reader.setErrorHook([this](const QString &message, bool &handled) {
        readErrors.append(message);
        handled = true;
    });
    // The text is converted into the stored page format and parsed back, the same path a page file
    // takes.
    const QByteArray file = PageFile::serialize(TextForm::fromText(text));
    std::unique_ptr<TComponent> root = reader.readRoot(PageFile::parse(file));
    // Ownership moves to form only when the root is a TKIVOForm; otherwise root still owns it and
    // deletes it on return, leaving form empty.
    form.reset(dynamic_cast<TKIVOForm *>(root.get()));
    if (form)
        root.release();
    return form && readErrors.isEmpty();
}

void InstrumentPage::cycle(int steps)
{
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        bus().PollSources();
    }
}

TKivoBus &InstrumentPage::bus() const
{
    return *dynamic_cast<TKivoBus *>(form->FindComponent(QStringLiteral("KivoBus1")));
}

qint32 pageColorAt(const QImage &image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return qint32(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}
