#include "bus/sourcepolling.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/kivosource.h"

#include <QScopeGuard>
#include <algorithm>

void SourcePolling::attached(TKivoSource *source)
{
    source->m_pollOrder = ++m_lastOrder;
    source->m_pollWatch = PollWatch::nothing();
    m_due.emplace(source->m_pollOrder, source);
}

void SourcePolling::detached(TKivoSource *source)
{
    if (m_passing && source->m_pollOrder <= m_currentOrder)
        ++m_detachedBehind;
    if (source == m_current)
        m_current = nullptr;
    m_due.erase(source->m_pollOrder);
    unfile(source);
}

void SourcePolling::changed(TKivoSource *source)
{
    // One polled in every pass comes anyway.
    if (source->m_pollWatch.kind != PollWatch::Kind::EveryCycle)
        m_due.emplace(source->m_pollOrder, source);
}

void SourcePolling::poll(const QList<TKivoSource *> &sources, qint32 handle)
{
    if (m_passing) {
        // A poll step asked for by a report of this one: whatever is there, as it comes.
        for (qsizetype i = 0; i < sources.size(); ++i)
            sources.at(i)->Poll();
        return;
    }
    m_passing = true;
    const auto passDone = qScopeGuard([this] {
        m_passing = false;
        m_current = nullptr;
        m_currentOrder = 0;
    });
    if (!startPass(KivoSystem(), handle)) {
        pollEvery(sources, 0);
        return;
    }
    quint64 passed = 0;
    while (TKivoSource *source = takeDue(passed)) {
        const quint64 order = source->m_pollOrder;
        pollOne(source);
        passed = order;
        if (!catchUp(KivoSystem())) {
            pollEvery(sources, positionAfter(sources, passed));
            return;
        }
    }
}

bool SourcePolling::startPass(const TKivoSystemType *system, qint32 handle)
{
    if (!system)
        return false;
    if (system == m_system && handle == m_handle && catchUp(system))
        return true;
    m_system = system;
    m_handle = handle;
    m_generation = system->listGeneration();
    m_journalSeen = system->refreshJournal().count();
    m_due.clear();
    return false;
}

bool SourcePolling::catchUp(const TKivoSystemType *system)
{
    if (!system || system != m_system || system->listGeneration() != m_generation)
        return false;
    const RefreshJournal &journal = system->refreshJournal();
    if (journal.count() == m_journalSeen)
        return true;
    const bool kept = journal.visitSince(m_journalSeen, [this](const RefreshJournal::Entry &entry) {
        if (entry.handle != m_handle)
            return;
        const auto bucket = m_byRecord.constFind(entry.tag);
        if (bucket == m_byRecord.cend())
            return;
        for (TKivoSource *source : *bucket)
            m_due.emplace(source->m_pollOrder, source);
    });
    if (!kept)
        return false;
    m_journalSeen = journal.count();
    return true;
}

TKivoSource *SourcePolling::takeDue(quint64 after)
{
    // The sources polled in every pass are due without being put among the due ones.
    const auto due = m_due.upper_bound(after);
    const auto every = m_everyCycle.upper_bound(after);
    if (due == m_due.end())
        return every == m_everyCycle.end() ? nullptr : every->second;
    if (every != m_everyCycle.end() && every->first < due->first)
        return every->second;
    TKivoSource *source = due->second;
    m_due.erase(due);
    return source;
}

void SourcePolling::pollEvery(const QList<TKivoSource *> &sources, qsizetype from)
{
    // By position, as the sources may be detached on the way: a report that detaches sources at
    // or before the one polled moves the next one up by as many places, and it is still polled.
    // The sources of a page lie apart in memory; fetching the next one while this one polls
    // saves waiting for it on pages of thousands.
    for (qsizetype i = from; i < sources.size(); i += 1 - m_detachedBehind) {
        if (i + 1 < sources.size()) {
            // A parameter source's poll reads about three cache lines of it.
            const char *next = reinterpret_cast<const char *>(sources.at(i + 1));
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        pollOne(sources.at(i));
    }
}

void SourcePolling::pollOne(TKivoSource *source)
{
    m_current = source;
    m_currentOrder = source->m_pollOrder;
    m_detachedBehind = 0;
    source->Poll();
    if (m_current)
        refile(source);
    m_current = nullptr;
}

qsizetype SourcePolling::positionAfter(const QList<TKivoSource *> &sources, quint64 order)
{
    const auto it = std::upper_bound(
        sources.cbegin(), sources.cend(), order,
        [](quint64 o, const TKivoSource *source) { return o < source->m_pollOrder; });
    return it - sources.cbegin();
}

void SourcePolling::refile(TKivoSource *source)
{
    const PollWatch watch = source->pollWatch();
    if (watch == source->m_pollWatch)
        return;
    unfile(source);
    source->m_pollWatch = watch;
    switch (watch.kind) {
    case PollWatch::Kind::EveryCycle:
        m_everyCycle.emplace(source->m_pollOrder, source);
        break;
    case PollWatch::Kind::Record:
        m_byRecord[watch.tag].append(source);
        break;
    case PollWatch::Kind::Nothing:
        break;
    }
}

void SourcePolling::unfile(TKivoSource *source)
{
    const PollWatch watch = std::exchange(source->m_pollWatch, PollWatch::nothing());
    switch (watch.kind) {
    case PollWatch::Kind::EveryCycle:
        m_everyCycle.erase(source->m_pollOrder);
        break;
    case PollWatch::Kind::Record: {
        const auto bucket = m_byRecord.find(watch.tag);
        if (bucket == m_byRecord.end())
            break;
        bucket->removeOne(source);
        if (bucket->isEmpty())
            m_byRecord.erase(bucket);
        break;
    }
    case PollWatch::Kind::Nothing:
        break;
    }
}
