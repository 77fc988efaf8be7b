#pragma once

#include <QtGlobal>

// What a source's next poll waits for, besides changes of the source itself (which it announces
// through TKivoSource::requestPoll): nothing, a change of one standing parameter record of the
// bus system, or anything (the source is polled in every cycle).
struct PollWatch
{
    enum class Kind : quint8
    {
        EveryCycle,
        Record,
        Nothing
    };

    Kind kind = Kind::EveryCycle;
    // For Record: the port handle and the record's tag (RefreshJournal::tag).
    qint32 handle = -1;
    quint32 tag = 0;

    static PollWatch everyCycle() { return {}; }
    static PollWatch nothing() { return {Kind::Nothing, -1, 0}; }
    static PollWatch record(qint32 handle, quint32 tag) { return {Kind::Record, handle, tag}; }

    friend bool operator==(const PollWatch &a, const PollWatch &b)
    {
        return a.kind == b.kind && a.handle == b.handle && a.tag == b.tag;
    }
    friend bool operator!=(const PollWatch &a, const PollWatch &b) { return !(a == b); }
};
