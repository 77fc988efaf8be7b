#pragma once

#include "page/persistent.h"

#include <QHash>
#include <QList>

// A named element of a page. The page form owns every component on it; freeing the owner
// frees what it owns. Published properties and methods use the page's own names in upper
// camel case (Name, Tag, Loaded), which also keeps them apart from Qt's names in classes that
// are widgets as well.
class TComponent : public TPersistent
{
    PAGE_CLASS

public:
    enum StateFlag
    {
        Loading = 0x01,    // between creation by the reader and Loaded
        Reading = 0x02,    // while the reader fills in its properties
        Destroying = 0x04, // inside its destructor
    };
    enum class Operation
    {
        Insert,
        Remove
    };

    TComponent();
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    QString Name() const { return m_name; }
    // Refuses a name that another component of the same owner bears.
    virtual void SetName(const QString &name);
    qint32 Tag() const { return m_tag; }
    void SetTag(qint32 tag) { m_tag = tag; }

    TComponent *Owner() const { return m_owner; }
    const QList<TComponent *> &Components() const { return m_components; }
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    // The owned component of that name (case-insensitive), or nullptr.
    TComponent *FindComponent(QStringView name) const;
    // Frees every owned component, the last one first.
    void DestroyComponents();

    int componentState() const { return m_state; }
    bool isLoading() const { return m_state & Loading; }
    bool isReading() const { return m_state & Reading; }
    bool isDestroying() const { return m_state & Destroying; }
    void setStateFlag(StateFlag flag, bool on);

    // Called once after the whole page has been read and references resolved.
    virtual void Loaded();

    // The reader's calls around reading this component's properties and children.
    virtual void beginReadState() {}
    virtual void endReadState() {}

    // Parent relations of controls; components that are not controls have none.
    virtual bool hasParent() const { return false; }
    virtual TComponent *parentComponent() const { return nullptr; }
    virtual void setParentComponent(TComponent *parent) {}
    virtual void setChildOrder(TComponent *child, int order) {}
    // The components stored as child records of this one, in stream order.
    virtual void getChildren(const std::function<void(TComponent *)> &proc, TComponent *root) const;

    // Told by the owner when a sibling goes, so references to it can be cleared, and when one
    // comes if it asked for that (setInsertNotifications): a page of thousands of components
    // would otherwise tell each of them of every other one.
    virtual void Notification(TComponent *component, Operation operation) {}
    void setInsertNotifications(bool on);

    // Event properties hold the name of a published method of the root.
    QByteArray eventMethod(QByteArrayView event) const;
    void setEventMethod(const QByteArray &event, const QByteArray &method);
    // Calls a published method of this component by name through its class table
    // (ClassBuilder::method); false when it publishes none.
    virtual bool invokeMethod(QByteArrayView method, TComponent *sender);
    // Calls the method bound to event on the owner (the page form), if any.
    bool fireEvent(QByteArrayView event);

    // Design-time position of components that are not controls.
    qint32 designLeft() const { return m_designLeft; }
    qint32 designTop() const { return m_designTop; }
    void setDesignPosition(qint32 left, qint32 top);

    void defineProperties(Filer &filer) override;

private:
    // Drops component from the names of the owned components.
    void forgetName(TComponent *component);

    QString m_name;
    qint32 m_tag = 0;
    TComponent *m_owner = nullptr;
    QList<TComponent *> m_components;
    // The owned components that bear a name, by their case-folded name: pages hold thousands.
    QHash<QString, TComponent *> m_componentsByName;
    // Counts removals, so that a notification that frees further components is noticed.
    quint32 m_removals = 0;
    // How many owned components asked to hear of new ones.
    int m_insertListeners = 0;
    bool m_hearsInserts = false;
    int m_state = 0;
    QHash<QByteArray, QByteArray> m_events;
    qint32 m_designLeft = 0;
    qint32 m_designTop = 0;
};
