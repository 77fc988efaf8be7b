/*
 * Runs a page against a bus system for one test. Each constructor saves the run state, installs
 * the system as the Kivo system and marks the page running. The destructor drops the page first,
 * then uninstalls the system and restores the state. load turns text into the page file format and
 * reads it, collecting reader errors. cycle steps the system and then polls every bus component.
 */
#include "support/livepage.h"

#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "page/reader.h"
#include "page/registry.h"
#include "page/streamformat.h"
#include "page/textform.h"

#include <QJsonDocument>
#include <stdexcept>

// m_savedState is taken in the initializer, before the body changes runState(), so the destructor
// restores the state from before the page.
LivePage::LivePage(const char *imageJson)
    : driver(QJsonDocument::fromJson(QByteArray(imageJson)).object())
    , system(driver)
    , m_savedState(runState())
{
    setKivoSystem(&system);
    runState().pageRunning = true;
}

// The driver member stays an empty simulated bus here, because the system runs on the caller's
// driver.
LivePage::LivePage(BusDriver &driver, NetClientFactory netClients)
    : driver(QJsonObject())
    , system(driver, std::move(netClients))
    , m_savedState(runState())
{
    setKivoSystem(&system);
    runState().pageRunning = true;
}

LivePage::~LivePage()
{
    // The page is destroyed while its system is still installed, so its bus components close their
    // ports first.
    root.reset();
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

bool LivePage::load(const QByteArray &text, const ClassRegistry *registry)
{
    TReader reader(registry ? *registry : ClassRegistry::instance());
    // Every reader error is stored and marked handled, so reading goes on. load then fails when
    // any error was stored.
    reader.setErrorHook([this](const QString &message, bool &handled) {
        readErrors.append(message);
        handled = true;
    });
    const QByteArray file = PageFile::serialize(TextForm::fromText(text));
    root = reader.readRoot(PageFile::parse(file));
    return root && readErrors.isEmpty();
}

void LivePage::cycle(int steps)
{
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        // Without a page, cycles still step the bus system.
        if (!root)
            continue;
        for (TComponent *component : root->Components()) {
            if (auto *bus = dynamic_cast<TKivoBus *>(component))
                bus->PollSources();
        }
    }
}

void LivePage::cycle(TKivoBus &bus, int steps)
{
    for (int i = 0; i < steps; ++i) {
        system.Handle();
        bus.PollSources();
    }
}

TKivoBus &LivePage::bus() const
{
    auto *bus = find<TKivoBus>("KivoBus1");
    if (!bus)
        throw std::logic_error("the page has no bus component KivoBus1");
    return *bus;
}

TComponent *LivePage::findComponent(const char *name) const
{
    return root->FindComponent(QString::fromLatin1(name));
}
