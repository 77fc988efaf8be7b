/*
 * Keeps an ordered list of owned items and reports changes through onUpdate. Each item holds a
 * back pointer to its collection. Deleting an item unlinks it and notifies. Clear detaches each
 * item first, so the item's destructor leaves the list alone. BeginUpdate and EndUpdate nest by
 * count and hold back notification until the outermost EndUpdate, which then reports once with a
 * null item.
 */
#include "page/collection.h"

#include "core/exception.h"
#include "page/classinfo.h"

const ClassInfo &TCollectionItem::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TCollectionItem, TPersistent>("TCollectionItem").build();
    return info;
}

TCollectionItem::~TCollectionItem()
{
    if (m_collection) {
        // removeOne is a linear search. A null item passed to notify means the list itself changed
        // rather than one item's properties.
        m_collection->m_items.removeOne(this);
        m_collection->notify(nullptr);
    }
}

int TCollectionItem::Index() const
{
    return m_collection ? static_cast<int>(m_collection->m_items.indexOf(this)) : -1;
}

void TCollectionItem::changed()
{
    if (m_collection)
        m_collection->notify(this);
}

const ClassInfo &TCollection::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TCollection, TPersistent>("TCollection").build();
    return info;
}

TCollection::TCollection(ItemFactory factory)
    : m_factory(std::move(factory))
{}

TCollection::~TCollection()
{
    // Cleared first, so the owner is not called back about each item while the collection is going
    // away.
    onUpdate = nullptr;
    Clear();
}

TCollectionItem *TCollection::Items(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[index];
}

TCollectionItem *TCollection::Add()
{
    TCollectionItem *item = m_factory ? m_factory() : new TCollectionItem;
    item->m_collection = this;
    m_items.append(item);
    notify(nullptr);
    return item;
}

void TCollection::Delete(int index)
{
    delete Items(index);
}

void TCollection::Clear()
{
    if (m_items.isEmpty())
        return;
    BeginUpdate();
    while (!m_items.isEmpty()) {
        TCollectionItem *item = m_items.takeLast();
        item->m_collection = nullptr;
        delete item;
    }
    EndUpdate();
}

void TCollection::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0)
        notify(nullptr);
}

void TCollection::notify(TCollectionItem *item)
{
    if (m_updateCount == 0 && onUpdate)
        onUpdate(item);
}
