/*
 * Tests TComponent ownership through its public calls. Names are looked up among owned components
 * regardless of case, and a clashing name throws Exception whether set by a rename or brought in
 * by an insertion. Listener records each Notification, and through freeOnRemoval it can delete a
 * sibling in the middle of one. add creates a named Listener and hands it to an owner. The last
 * test checks that destroying an owner frees its components in reverse insertion order.
 */
#include "core/exception.h"
#include "page/component.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Records what it is told and, when asked to, frees a sibling on hearing of a removal.
class Listener : public TComponent
{
public:
    // The notification is recorded before anything is freed, and the pointer is cleared before the
    // delete, so a Remove heard while the victim is being destroyed cannot free it a second time.
    void Notification(TComponent *component, Operation operation) override
    {
        heard.append({component, operation});
        if (operation == Operation::Remove && freeOnRemoval) {
            TComponent *victim = freeOnRemoval;
            freeOnRemoval = nullptr;
            delete victim;
        }
    }

    QList<std::pair<TComponent *, Operation>> heard;
    TComponent *freeOnRemoval = nullptr;
};

// The owner is left to free the Listener unless a test removes it first.
Listener *add(TComponent &owner, const char *name)
{
    auto *c = new Listener;
    c->SetName(QString::fromLatin1(name));
    owner.InsertComponent(c);
    return c;
}

} // namespace

TEST(Component, FindsOwnedComponentsByNameWhateverTheCaseAndFollowsRenamesAndRemovals)
{
    TComponent owner;
    Listener *a = add(owner, "Edit1");
    Listener *b = add(owner, "Label1");
    EXPECT_EQ(owner.FindComponent(u"edit1"), a);
    EXPECT_EQ(owner.FindComponent(u"LABEL1"), b);
    EXPECT_EQ(owner.FindComponent(u""), nullptr);

    a->SetName(QStringLiteral("Supply"));
    EXPECT_EQ(owner.FindComponent(u"Edit1"), nullptr);
    EXPECT_EQ(owner.FindComponent(u"supply"), a);
    // "SUPPLY" clashes with "Supply" regardless of case, so the call throws and the old name is
    // kept.
    EXPECT_THROW(b->SetName(QStringLiteral("SUPPLY")), Exception);
    EXPECT_EQ(b->Name(), QStringLiteral("Label1"));

    // Removal frees the name but not the object, so the test deletes a itself.
    owner.RemoveComponent(a);
    EXPECT_EQ(owner.FindComponent(u"Supply"), nullptr);
    b->SetName(QStringLiteral("Supply"));
    EXPECT_EQ(owner.FindComponent(u"supply"), b);
    delete a;

    // A name given to a component that is not owned yet is known once it is inserted; a second
    // one of that name is refused.
    auto *c = new Listener;
    c->SetName(QStringLiteral("Late"));
    owner.InsertComponent(c);
    EXPECT_EQ(owner.FindComponent(u"late"), c);
    auto d = std::make_unique<Listener>();
    d->SetName(QStringLiteral("LATE"));
    // The refused insertion leaves d unowned, so the unique_ptr still frees it.
    EXPECT_THROW(owner.InsertComponent(d.get()), Exception);
    EXPECT_EQ(owner.FindComponent(u"Late"), c);
}

// Curious hears only of components inserted after it opts in, not of itself. Removals reach every
// remaining sibling.
TEST(Component, SiblingsHearOfRemovalsAndOnlyThoseWhoAskedHearOfInsertions)
{
    TComponent owner;
    Listener *quiet = add(owner, "Quiet");
    Listener *curious = add(owner, "Curious");
    curious->setInsertNotifications(true);
    Listener *third = add(owner, "Third");
    EXPECT_TRUE(quiet->heard.isEmpty());
    ASSERT_EQ(curious->heard.size(), 1);
    EXPECT_EQ(curious->heard[0].first, third);
    EXPECT_EQ(curious->heard[0].second, TComponent::Operation::Insert);

    curious->heard.clear();
    owner.RemoveComponent(third);
    EXPECT_EQ(quiet->heard.size(), 1);
    EXPECT_EQ(curious->heard.size(), 1);
    EXPECT_EQ(quiet->heard[0].second, TComponent::Operation::Remove);
    delete third;

    // Asking no more stops the insertions being told.
    curious->heard.clear();
    curious->setInsertNotifications(false);
    add(owner, "Fourth");
    EXPECT_TRUE(curious->heard.isEmpty());
}

// First frees Victim while hearing of Gone's removal, so the owner ends with First alone and
// Victim can no longer be found.
TEST(Component, ASiblingFreedByANotificationIsNotToldAfterwards)
{
    TComponent owner;
    Listener *first = add(owner, "First");
    Listener *victim = add(owner, "Victim");
    Listener *gone = add(owner, "Gone");
    first->freeOnRemoval = victim;
    owner.RemoveComponent(gone);
    EXPECT_EQ(owner.Components(), QList<TComponent *>{first});
    EXPECT_EQ(owner.FindComponent(u"Victim"), nullptr);
    delete gone;
}

TEST(Component, FreeingTheOwnerFreesEveryOwnedComponentLastFirst)
{
    // Static, so the destructor of the local class can reach it, since a local class cannot
    // capture.
    static QStringList freed;
    class Recorded : public TComponent
    {
    public:
        ~Recorded() override { freed.append(Name()); }
    };
    freed.clear();
    {
        TComponent owner;
        for (const char *name : {"A", "B", "C"}) {
            auto *c = new Recorded;
            c->SetName(QString::fromLatin1(name));
            owner.InsertComponent(c);
        }
    }
    // Inserted as A, B, C and freed as C, B, A.
    EXPECT_EQ(freed, QStringList({"C", "B", "A"}));
}
