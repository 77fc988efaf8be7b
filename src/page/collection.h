#pragma once

#include "page/persistent.h"

#include <QList>
#include <functional>
#include <memory>

class TCollection;

// One item of a collection property; its properties are stored inside the collection value.
class TCollectionItem : public TPersistent
{
    PAGE_CLASS

public:
    TCollectionItem() = default;
    ~TCollectionItem() override;

    TCollection *Collection() const { return m_collection; }
    int Index() const;

protected:
    // Tells the collection that this item changed.
    void changed();

private:
    friend class TCollection;
    TCollection *m_collection = nullptr;
};

class TCollection : public TPersistent
{
    PAGE_CLASS

public:
    using ItemFactory = std::function<TCollectionItem *()>;

    explicit TCollection(ItemFactory factory = {});
    ~TCollection() override;
    TCollection(const TCollection &) = delete;
    TCollection &operator=(const TCollection &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    TCollectionItem *Items(int index) const;
    TCollectionItem *Add();
    void Delete(int index);
    void Clear();

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();

    // Called after items were added, removed or changed (not while an update is open).
    std::function<void(TCollectionItem *item)> onUpdate;

private:
    friend class TCollectionItem;
    void notify(TCollectionItem *item);

    ItemFactory m_factory;
    QList<TCollectionItem *> m_items;
    int m_updateCount = 0;
};
