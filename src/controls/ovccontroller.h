#pragma once

#include "page/component.h"

#include <memory>

// The key command tables of the entry-field controller as the designer stores them
// ("EntryCommands.TableList": table name, active flag and the table's commands, repeated). The
// viewer's fields have their own keys; the tables are kept only to be written back unchanged.
class TOvcCommandProcessor : public TPersistent
{
    PAGE_CLASS

public:
    const StreamValue &tableList() const { return m_tableList; }
    bool hasTableList() const { return m_hasTableList; }

    void defineProperties(Filer &filer) override;

private:
    StreamValue m_tableList;
    bool m_hasTableList = false;
};

// The shared controller of the entry-field family that the numeric edits come from. A page
// made with such fields contains one; the viewer reads it and it draws nothing and does nothing.
// Published as that era's entry-field controller published it: the command tables, the epoch
// of two-digit years, the insert mode and the controller's events.
class TOvcController : public TComponent
{
    PAGE_CLASS

public:
    static constexpr qint32 DefaultEpoch = 1900;

    TOvcController();
    ~TOvcController() override;

    TOvcCommandProcessor *EntryCommands() const { return m_entryCommands.get(); }
    qint32 Epoch() const { return m_epoch; }
    void SetEpoch(qint32 epoch) { m_epoch = epoch; }
    bool InsertMode() const { return m_insertMode; }
    void SetInsertMode(bool on) { m_insertMode = on; }

private:
    std::unique_ptr<TOvcCommandProcessor> m_entryCommands;
    qint32 m_epoch = DefaultEpoch;
    bool m_insertMode = true;
};
