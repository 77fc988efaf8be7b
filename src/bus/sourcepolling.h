#pragma once

#include <QHash>
#include <QList>
#include <map>

class TKivoSource;
class TKivoSystemType;

// The poll step of a bus component whose port is open. A bus step refreshes at most one
// standing record, while a page may have thousands of sources: a pass polls, in attachment
// order, only the sources that can have news — those whose standing record changed (the bus
// system's refresh journal), those that changed themselves (TKivoSource::requestPoll), those
// not polled yet and those that watch no single record (PollWatch). Every source is polled
// whenever the request lists changed shape, the bus system or the port changed, or the journal
// lost track. The reports are those of polling every source: a source left out would have read
// what it read last time.
//
// A source detached during a poll is never polled again; as with polling by position, each
// source detached at or before the one being polled passes over the next source of the pass.
class SourcePolling
{
public:
    // A source came (appended to the bus component's sources): its first poll is due.
    void attached(TKivoSource *source);
    // A source goes (before it leaves the bus component's sources).
    void detached(TKivoSource *source);
    // Something the source's poll reads or compares changed outside its poll.
    void changed(TKivoSource *source);

    // One pass over sources (the bus component's, in attachment order) on the open port handle.
    void poll(const QList<TKivoSource *> &sources, qint32 handle);

private:
    // False when every source has to be polled; else the pass's sources are due.
    bool startPass(const TKivoSystemType *system, qint32 handle);
    // Makes the sources of the records refreshed since the last look due; false when the filing
    // no longer holds (the request lists changed shape, or the journal lost track).
    bool catchUp(const TKivoSystemType *system);
    // The first source after order after that is due (taken from the due ones) or polled in
    // every pass; nullptr when none.
    TKivoSource *takeDue(quint64 after);
    void pollEvery(const QList<TKivoSource *> &sources, qsizetype from);
    void pollOne(TKivoSource *source);
    static qsizetype positionAfter(const QList<TKivoSource *> &sources, quint64 order);

    void refile(TKivoSource *source);
    void unfile(TKivoSource *source);

    quint64 m_lastOrder = 0;
    std::map<quint64, TKivoSource *> m_due;
    std::map<quint64, TKivoSource *> m_everyCycle;
    QHash<quint32, QList<TKivoSource *>> m_byRecord;

    // What the filing of the sources holds for.
    const TKivoSystemType *m_system = nullptr;
    quint64 m_generation = 0;
    qint32 m_handle = -1;
    quint64 m_journalSeen = 0;

    bool m_passing = false;
    // The source being polled, until it is detached.
    TKivoSource *m_current = nullptr;
    quint64 m_currentOrder = 0;
    // Sources detached during the current poll at or before the current one: by position, the
    // sources after it have moved up by as many places.
    int m_detachedBehind = 0;
};
