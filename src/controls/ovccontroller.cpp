/*
 * Declares page classes for a controller component and its command processor. The processor keeps
 * the TableList value read from a stream and returns the same value when written. The controller
 * owns one processor, created in its constructor and exposed as EntryCommands. Beside it the
 * controller publishes Epoch, InsertMode and seven events.
 */
#include "controls/ovccontroller.h"

#include "page/classinfo.h"

const ClassInfo &TOvcCommandProcessor::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TOvcCommandProcessor, TPersistent>("TOvcCommandProcessor").build();
    return info;
}

void TOvcCommandProcessor::defineProperties(Filer &filer)
{
    filer.defineProperty(
        "TableList",
        [this](const StreamValue &value) {
            m_tableList = value;
            // The flag is set only once a value has been read. It is passed to defineProperty
            // together with the writer.
            m_hasTableList = true;
        },
        [this] { return m_tableList; }, m_hasTableList);
}

const ClassInfo &TOvcController::staticClassInfo()
{
    using C = TOvcController;
    static const ClassInfo info =
        ClassBuilder<C, TComponent>("TOvcController")
            .object("EntryCommands", &C::EntryCommands)
            .integer("Epoch", &C::Epoch, &C::SetEpoch, DefaultEpoch)
            .boolean("InsertMode", &C::InsertMode, &C::SetInsertMode, true)
            .event("OnDelayNotify")
            .event("OnError")
            .event("OnGetEpoch")
            .event("OnIsSpecialControl")
            .event("OnPostEdit")
            .event("OnPreEdit")
            .event("OnTimerTrigger")
            .build();
    return info;
}

TOvcController::TOvcController()
    : m_entryCommands(std::make_unique<TOvcCommandProcessor>())
{}

TOvcController::~TOvcController() = default;
