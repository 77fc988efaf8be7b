/*
 * Tests ClassRegistry and ClassInfo lookups. registerClass also records a class's ancestors, and
 * find matches names whatever their case. Registering the same class again does nothing. A
 * different class under a taken name throws EFilerError and leaves the first entry in place.
 * ClassInfo lists properties with ancestors first, and findProperty prefers the most derived
 * declaration: TRecounted republishes Count with default 5.
 */
#include "core/exception.h"
#include "page/registry.h"
#include "testclasses.h"

#include <gtest/gtest.h>

namespace {

// Another class that calls itself TTestItem.
class TImpostor : public TComponent
{
    PAGE_CLASS
};

const ClassInfo &TImpostor::staticClassInfo()
{
    // The table deliberately uses the name TTestItem so that registering it collides with the real
    // TTestItem.
    static const ClassInfo info = ClassBuilder<TImpostor, TComponent>("TTestItem").build();
    return info;
}

// A class with a property and one that publishes it again with another default.
class TCounted : public TComponent
{
    PAGE_CLASS

public:
    qint32 Count() const { return m_count; }
    void SetCount(qint32 count) { m_count = count; }

private:
    qint32 m_count = 0;
};

class TRecounted : public TCounted
{
    PAGE_CLASS
};

const ClassInfo &TCounted::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TCounted, TComponent>("TCounted")
                                      .integer("Count", &TCounted::Count, &TCounted::SetCount, 0)
                                      .build();
    return info;
}

const ClassInfo &TRecounted::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TRecounted, TCounted>("TRecounted").publish("Count", 5).build();
    return info;
}

} // namespace

TEST(Registry, RegistersAClassWithItsAncestorsAndFindsThemWhateverTheCase)
{
    ClassRegistry r;
    r.registerClass<TTestItem>();
    // TTestItem's ancestors TComponent and TPersistent were registered with it and are found
    // whatever the case; TTestRoot was never registered, so it is absent.
    EXPECT_EQ(r.find("ttestitem"), &TTestItem::staticClassInfo());
    EXPECT_EQ(r.find("TCOMPONENT"), &TComponent::staticClassInfo());
    EXPECT_EQ(r.find("TPersistent"), &TPersistent::staticClassInfo());
    EXPECT_EQ(r.find("TTestRoot"), nullptr);
}

TEST(Registry, ARepeatedRegistrationHasNoEffectAndADifferentClassUnderATakenNameIsRefused)
{
    ClassRegistry r;
    r.registerClass<TTestItem>();
    EXPECT_NO_THROW(r.registerClass<TTestItem>());
    try {
        r.registerClass<TImpostor>();
        FAIL() << "no exception";
    } catch (const EFilerError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A class named TTestItem already exists"));
    }
    // After the refusal, the name still maps to the class registered first.
    EXPECT_EQ(r.find("TTestItem"), &TTestItem::staticClassInfo());
}

TEST(ClassInfo, PropertiesComeAncestorsFirstAndAreFoundWhateverTheCase)
{
    const ClassInfo &info = TTestItem::staticClassInfo();
    const QList<const PropInfo *> props = info.properties();
    ASSERT_GE(props.size(), 3);
    EXPECT_EQ(props[0]->name, QByteArray("Name"));
    EXPECT_EQ(props[1]->name, QByteArray("Tag"));
    // Name and Tag come from TComponent, ahead of TTestItem's own first property, Count.
    EXPECT_EQ(props[2]->name, QByteArray("Count"));
    EXPECT_EQ(info.findProperty("cOUNT"), props[2]);
    EXPECT_TRUE(info.inheritsFrom(TComponent::staticClassInfo()));
    EXPECT_FALSE(TComponent::staticClassInfo().inheritsFrom(info));
}

TEST(ClassInfo, AClassFindsItsOwnDeclarationOfAPropertyBeforeItsAncestorsWhateverTheCase)
{
    const ClassInfo &recounted = TRecounted::staticClassInfo();
    const PropInfo *count = recounted.findProperty("cOUNT");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->defaultValue, 5);
    EXPECT_EQ(TCounted::staticClassInfo().findProperty("COUNT")->defaultValue, 0);
    // Tag is declared only on TComponent, so TRecounted's lookup falls through to that same
    // PropInfo.
    EXPECT_EQ(recounted.findProperty("tag"), TComponent::staticClassInfo().findProperty("Tag"));

    // These are near misses of Count: a trailing dot, an empty name, a prefix, an over-long name
    // and a non-ASCII spelling. Each must find nothing.
    for (const QByteArray &name : {QByteArray("Count."), QByteArray(), QByteArray("Cou"),
                                   QByteArray(100, 'c'), QByteArray("C\xc3\xb6unt")})
        EXPECT_EQ(recounted.findProperty(name), nullptr) << name.constData();
}
