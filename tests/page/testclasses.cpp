/*
 * Defines the test classes and the shared registry that the page tests read into. Each
 * staticClassInfo builds its class table once, as a function-local static, with ClassBuilder
 * naming each property's accessors and default. TTestItem keeps its own parent and child links, so
 * getChildren visits children in the order they were parented. TTestRoot visits the components
 * parented to it, then those with no parent. The Loaded overrides of root, item and plain append
 * names to the static loadedOrder, which reader tests clear before reading. testRegistry registers
 * these three classes once.
 */
#include "testclasses.h"

#include "core/exception.h"
#include "page/registry.h"

// Shared by all three Loaded overrides and never cleared here; each test that inspects it must
// clear it first.
QStringList TTestItem::loadedOrder;

const EnumInfo &testKindEnum()
{
    // The index of each name is its value: tkOne is 1. Flags uses one bit per index, so tkTwo is
    // bit 2.
    static const EnumInfo info{"TTestKind", {"tkNone", "tkOne", "tkTwo"}};
    return info;
}

const ClassInfo &TTestCollItem::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TTestCollItem, TCollectionItem>("TTestCollItem")
            .integer("Width", &TTestCollItem::Width, &TTestCollItem::SetWidth, 0)
            .build();
    return info;
}

const ClassInfo &TTestItem::staticClassInfo()
{
    // ReadOnly reuses Count's getter with a null setter, so a page can list it but not write it.
    // The Columns collection makes its items through the factory set up in the constructor.
    static const ClassInfo info =
        ClassBuilder<TTestItem, TComponent>("TTestItem")
            .integer("Count", &TTestItem::Count, &TTestItem::SetCount, 0)
            .floating("Ratio", &TTestItem::Ratio, &TTestItem::SetRatio)
            .enumeration("Kind", testKindEnum(), &TTestItem::Kind, &TTestItem::SetKind, 0)
            .set("Flags", testKindEnum(), &TTestItem::Flags, &TTestItem::SetFlags, 0)
            .boolean("Enabled", &TTestItem::Enabled, &TTestItem::SetEnabled, true)
            .string("Label", &TTestItem::Label, &TTestItem::SetLabel)
            .string("Strict", &TTestItem::Strict, &TTestItem::SetStrict)
            .component("Link", &TTestItem::Link, &TTestItem::SetLink)
            .character("Letter", &TTestItem::Letter, &TTestItem::SetLetter, 'A')
            .color("Color", &TTestItem::Color, &TTestItem::SetColor, clBtnFace)
            .object("Font", &TTestItem::Font)
            .object("Lines", &TTestItem::Lines)
            .collection("Columns", &TTestItem::Columns)
            .event("OnClick")
            .integer("ReadOnly", &TTestItem::Count, nullptr)
            .build();
    return info;
}

// The factory makes Columns hold TTestCollItem, so items read from a page have a Width property.
TTestItem::TTestItem()
    : m_font(std::make_unique<TFont>())
    , m_lines(std::make_unique<TStrings>())
    , m_columns(std::make_unique<TCollection>([] { return new TTestCollItem; }))
{}

// Unlinking both ways means that whichever of parent or child is destroyed first, the other is
// left holding no pointer to it.
TTestItem::~TTestItem()
{
    if (auto *p = dynamic_cast<TTestItem *>(m_parent))
        p->m_children.removeOne(this);
    for (TTestItem *child : std::as_const(m_children))
        child->m_parent = nullptr;
}

void TTestItem::SetStrict(const QString &v)
{
    // The throw comes before the assignment, so a refused value leaves the old one. The reader
    // uses the exception's text as its message.
    if (v == QLatin1String("bad"))
        throw Exception(QStringLiteral("Strict refuses bad"));
    m_strict = v;
}

void TTestItem::setParentComponent(TComponent *parent)
{
    m_parent = parent;
    // Only a TTestItem parent records the child; a parent of another class is stored but keeps no
    // list.
    if (auto *p = dynamic_cast<TTestItem *>(parent))
        p->m_children.append(this);
}

void TTestItem::getChildren(const std::function<void(TComponent *)> &proc, TComponent *) const
{
    // Children come in the order they were parented, which is stream order; that makes Inner1 load
    // before Inner2.
    for (TTestItem *child : m_children)
        proc(child);
}

void TTestItem::Loaded()
{
    TComponent::Loaded();
    loadedOrder.append(Name());
}

const ClassInfo &TTestPlain::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TTestPlain, TComponent>("TTestPlain")
            .integer("Value", &TTestPlain::Value, &TTestPlain::SetValue, 7)
            .build();
    return info;
}

void TTestPlain::Loaded()
{
    TComponent::Loaded();
    TTestItem::loadedOrder.append(Name());
}

const ClassInfo &TTestRoot::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TTestRoot, TComponent>("TTestRoot")
            .string("Caption", &TTestRoot::Caption, &TTestRoot::SetCaption)
            .event("OnShow")
            .method("FormShow")
            .method("FormClose")
            .build();
    return info;
}

void TTestRoot::getChildren(const std::function<void(TComponent *)> &proc, TComponent *) const
{
    // Components with a parent inside the root come first, then those without one.
    for (TComponent *c : Components()) {
        // Components parented somewhere else are skipped here; they are reached through their own
        // parent's getChildren.
        if (c->hasParent() && c->parentComponent() == this)
            proc(c);
    }
    for (TComponent *c : Components()) {
        if (!c->hasParent())
            proc(c);
    }
}

void TTestRoot::Loaded()
{
    TComponent::Loaded();
    TTestItem::loadedOrder.append(Name());
}

bool TTestRoot::invokeMethod(QByteArrayView method, TComponent *sender)
{
    // Every name is accepted and logged as given, paired with the sender's name, so tests can see
    // both which spelling was fired and by whom.
    invoked.append(QString::fromLatin1(method) + QLatin1Char(':') + sender->Name());
    return true;
}

ClassRegistry &testRegistry()
{
    // The lambda runs once, on first use; every later call shares the same registry.
    static ClassRegistry registry = [] {
        ClassRegistry r;
        r.registerClass<TTestRoot>();
        r.registerClass<TTestItem>();
        r.registerClass<TTestPlain>();
        return r;
    }();
    return registry;
}
