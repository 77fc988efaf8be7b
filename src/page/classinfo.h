#pragma once

// Class information of page components: the published properties of each class with their
// types, accessors and declared defaults, and the class's factory.
//
// Why a table of our own rather than Qt's meta-object system: the page format needs facts that
// Q_PROPERTY does not carry — a declared default per property (values equal to it are not
// stored), 80-bit floats, identifier tables for integers (colours, cursors), two different
// enumerations under one name, sub-object paths ("Font.Name"), collections, and method names
// for events — and many page classes are not QObjects at all (sources, masks, fonts, bus
// components). A ClassBuilder keeps each class's table next to its accessors, typed at compile
// time, and needs no moc.

#include "page/component.h"
#include "page/typeinfo.h"

#include <QHash>
#include <QList>
#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

class TCollection;

enum class PropKind
{
    Integer,
    Char,
    Enumeration,
    Float,
    String,
    Set,
    Component,
    Object,
    Collection,
    Event
};

struct PropInfo
{
    QByteArray name;
    PropKind kind = PropKind::Integer;
    const EnumInfo *enumInfo = nullptr; // Enumeration; element type of a Set
    const IdentTable *idents = nullptr; // Integer values that may be stored by name
    std::optional<qint64> defaultValue; // ordinal kinds: a value equal to it is not stored

    std::function<qint64(const TPersistent *)> getOrdinal; // Integer, Char, Enumeration, Set
    std::function<void(TPersistent *, qint64)> setOrdinal;
    std::function<long double(const TPersistent *)> getFloat;
    std::function<void(TPersistent *, long double)> setFloat;
    std::function<QString(const TPersistent *)> getString; // String; Event: the method name
    std::function<void(TPersistent *, const QString &)> setString;
    std::function<TComponent *(const TPersistent *)> getComponent;
    // Throws Exception("Invalid property value") for a component of the wrong class.
    std::function<void(TPersistent *, TComponent *)> setComponent;
    std::function<TPersistent *(const TPersistent *)> getObject; // Object, Collection
    std::function<bool(const TPersistent *)> isStored;           // empty: always stored

    bool hasWriteAccess() const;
};

// A published method: a name that event properties of the page may hold, with the member
// function it runs.
struct MethodInfo
{
    QByteArray name;
    // The handler for an event that passes only its sender; empty for a method that needs more
    // (a close query) or has no handler: such an event does nothing.
    std::function<void(TPersistent *, TComponent *)> notify;
    // The handler with the further arguments of its own event, as a
    // std::function<void(TPersistent *, TComponent *, Args &...)>; empty without.
    std::any withArguments;
};

class ClassInfo
{
public:
    using Factory = std::function<TPersistent *()>;

    ClassInfo(QByteArray name, const ClassInfo *parent, Factory factory);
    // The name index points into the property list, which a move keeps where it is.
    ClassInfo(ClassInfo &&) = default;
    ClassInfo(const ClassInfo &) = delete;
    ClassInfo &operator=(const ClassInfo &) = delete;

    const QByteArray &name() const { return m_name; }
    const ClassInfo *parent() const { return m_parent; }
    bool canCreate() const { return bool(m_factory); }
    TPersistent *create() const { return m_factory ? m_factory() : nullptr; }
    bool inheritsFrom(const ClassInfo &other) const;

    // Own properties first, then the ancestors'; names compare without regard to case.
    const PropInfo *findProperty(QByteArrayView name) const;
    // Every property, ancestors' first, in declaration order; a redeclared property takes its
    // ancestor's place.
    QList<const PropInfo *> properties() const;
    const QList<PropInfo> &ownProperties() const { return m_properties; }

    // The published method of that name (case-insensitive), own before the ancestors'.
    const MethodInfo *findMethod(QByteArrayView method) const;
    bool publishesMethod(QByteArrayView method) const { return findMethod(method) != nullptr; }
    // Runs the published method on object for an event of sender that passes only its sender;
    // false when the class publishes no such method.
    bool invokeMethod(TPersistent *object, QByteArrayView method, TComponent *sender) const;
    // Runs the published method on object for an event whose handler takes args after the
    // sender; a method of another signature is not run. False when the class publishes no such
    // method.
    template<class... Args>
    bool invokeMethod(TPersistent *object, QByteArrayView method, TComponent *sender,
                      Args &...args) const
    {
        const MethodInfo *info = findMethod(method);
        if (!info)
            return false;
        using Handler = std::function<void(TPersistent *, TComponent *, Args & ...)>;
        if (const auto *handler = std::any_cast<Handler>(&info->withArguments))
            (*handler)(object, sender, args...);
        return true;
    }

    // A property this class or an ancestor declares without publishing it; subclasses publish
    // such properties by name (ClassBuilder::publish).
    const PropInfo *findUnpublished(QByteArrayView name) const;

private:
    template<class T, class Base> friend class ClassBuilder;

    // Indexes the properties findProperty finds by name: a page reads one for every value.
    void indexProperties();

    QByteArray m_name;
    const ClassInfo *m_parent;
    Factory m_factory;
    QList<PropInfo> m_properties;
    QList<PropInfo> m_unpublished;
    QList<MethodInfo> m_methods;
    // Property names of the class and its ancestors in ASCII lower case, each with the property
    // findProperty gives for it.
    QHash<QByteArray, const PropInfo *> m_propertyIndex;
};

namespace ClassInfoDetail {

template<class F> struct SetterArg;
template<class C, class A> struct SetterArg<void (C::*)(A)>
{
    using type = std::remove_cvref_t<A>;
};
template<class C, class A> struct SetterArg<bool (C::*)(A)>
{
    using type = std::remove_cvref_t<A>;
};

template<class T, class G> auto get(const G &getter, const TPersistent *object)
{
    const T *t = static_cast<const T *>(object);
    if constexpr (std::is_member_function_pointer_v<G>)
        return (t->*getter)();
    else
        return getter(*t);
}

template<class T, class S, class V> void set(const S &setter, TPersistent *object, V &&value)
{
    T *t = static_cast<T *>(object);
    if constexpr (std::is_member_function_pointer_v<S>)
        (t->*setter)(std::forward<V>(value));
    else
        setter(*t, std::forward<V>(value));
}

// The value type a setter takes: from a member function's parameter, or Fallback for lambdas.
template<class S, class Fallback>
using SetterValue = typename std::conditional_t<std::is_member_function_pointer_v<S>, SetterArg<S>,
                                                std::type_identity<Fallback>>::type;

[[noreturn]] void throwInvalidValue();
[[noreturn]] void throwUnknownProperty(const QByteArray &className, const char *name);

} // namespace ClassInfoDetail

// Builds the ClassInfo of T, derived from Base:
//
//   const ClassInfo &TKivoBus::staticClassInfo()
//   {
//       static const ClassInfo info = ClassBuilder<TKivoBus, TComponent>("TKivoBus")
//           .enumeration("CommPort", commPortEnum(), &TKivoBus::CommPort, &TKivoBus::SetCommPort,
//           1) .integer("Repeats", &TKivoBus::Repeats, &TKivoBus::SetRepeats, 1) .build();
//       return info;
//   }
//
// Getters are member functions or callables taking const T&; setters member functions or
// callables taking T& and the value; nullptr as setter makes a read-only property.
template<class T, class Base> class ClassBuilder
{
public:
    explicit ClassBuilder(const char *name)
        : m_info(name, &Base::staticClassInfo(), factory())
    {}

    template<class G, class S>
    ClassBuilder &integer(const char *name, G getter, S setter,
                          std::optional<qint64> defaultValue = std::nullopt,
                          const IdentTable *idents = nullptr)
    {
        PropInfo p = ordinal(name, PropKind::Integer, getter, setter, defaultValue);
        p.idents = idents;
        return add(std::move(p));
    }

    template<class G, class S>
    ClassBuilder &color(const char *name, G getter, S setter,
                        std::optional<qint64> defaultValue = std::nullopt)
    {
        return integer(name, getter, setter, defaultValue, &colorIdents());
    }

    template<class G, class S>
    ClassBuilder &cursor(const char *name, G getter, S setter,
                         std::optional<qint64> defaultValue = 0)
    {
        return integer(name, getter, setter, defaultValue, &cursorIdents());
    }

    template<class G, class S>
    ClassBuilder &character(const char *name, G getter, S setter,
                            std::optional<qint64> defaultValue = std::nullopt)
    {
        return add(ordinal(name, PropKind::Char, getter, setter, defaultValue));
    }

    template<class G, class S>
    ClassBuilder &boolean(const char *name, G getter, S setter,
                          std::optional<bool> defaultValue = std::nullopt)
    {
        std::optional<qint64> def;
        if (defaultValue)
            def = *defaultValue ? 1 : 0;
        PropInfo p = ordinal(name, PropKind::Enumeration, getter, setter, def);
        p.enumInfo = &booleanEnum();
        return add(std::move(p));
    }

    template<class G, class S>
    ClassBuilder &enumeration(const char *name, const EnumInfo &type, G getter, S setter,
                              std::optional<qint64> defaultValue = std::nullopt)
    {
        PropInfo p = ordinal(name, PropKind::Enumeration, getter, setter, defaultValue);
        p.enumInfo = &type;
        return add(std::move(p));
    }

    // A set of values of element, held as a bit mask (bit i = ordinal i).
    template<class G, class S>
    ClassBuilder &set(const char *name, const EnumInfo &element, G getter, S setter,
                      std::optional<qint64> defaultValue = std::nullopt)
    {
        PropInfo p = ordinal(name, PropKind::Set, getter, setter, defaultValue);
        p.enumInfo = &element;
        return add(std::move(p));
    }

    template<class G, class S> ClassBuilder &floating(const char *name, G getter, S setter)
    {
        PropInfo p;
        p.name = name;
        p.kind = PropKind::Float;
        p.getFloat = [getter](const TPersistent *o) {
            return static_cast<long double>(ClassInfoDetail::get<T>(getter, o));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = ClassInfoDetail::SetterValue<S, long double>;
            p.setFloat = [setter](TPersistent *o, long double v) {
                // A finite number beyond a narrower type has no value there.
                if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<V>::max())
                    ClassInfoDetail::throwInvalidValue();
                ClassInfoDetail::set<T>(setter, o, static_cast<V>(v));
            };
        }
        return add(std::move(p));
    }

    template<class G, class S> ClassBuilder &string(const char *name, G getter, S setter)
    {
        PropInfo p;
        p.name = name;
        p.kind = PropKind::String;
        p.getString = [getter](const TPersistent *o) {
            return QString(ClassInfoDetail::get<T>(getter, o));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.setString = [setter](TPersistent *o, const QString &v) {
                ClassInfoDetail::set<T>(setter, o, v);
            };
        }
        return add(std::move(p));
    }

    // A reference to another component of the page, stored by name. The setter's pointer type
    // decides which components it accepts.
    template<class G, class S> ClassBuilder &component(const char *name, G getter, S setter)
    {
        PropInfo p;
        p.name = name;
        p.kind = PropKind::Component;
        p.getComponent = [getter](const TPersistent *o) -> TComponent * {
            return ClassInfoDetail::get<T>(getter, o);
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using Ptr = ClassInfoDetail::SetterValue<S, TComponent *>;
            p.setComponent = [setter](TPersistent *o, TComponent *c) {
                Ptr target = dynamic_cast<Ptr>(c);
                if (c && !target)
                    ClassInfoDetail::throwInvalidValue();
                ClassInfoDetail::set<T>(setter, o, target);
            };
        }
        return add(std::move(p));
    }

    // A persistent sub-object stored through its own properties ("Font.Name").
    template<class G> ClassBuilder &object(const char *name, G getter)
    {
        PropInfo p;
        p.name = name;
        p.kind = PropKind::Object;
        p.getObject = [getter](const TPersistent *o) -> TPersistent * {
            return ClassInfoDetail::get<T>(getter, o);
        };
        return add(std::move(p));
    }

    template<class G> ClassBuilder &collection(const char *name, G getter)
    {
        object(name, getter);
        last().kind = PropKind::Collection;
        return *this;
    }

    // An event: the name of a published method of the page form.
    ClassBuilder &event(const char *name)
    {
        PropInfo p;
        p.name = name;
        p.kind = PropKind::Event;
        p.getString = [name](const TPersistent *o) {
            return QString::fromLatin1(static_cast<const T *>(o)->eventMethod(name));
        };
        p.setString = [name](TPersistent *o, const QString &method) {
            static_cast<T *>(o)->setEventMethod(name, method.toLatin1());
        };
        return add(std::move(p));
    }

    // The last property is stored only when predicate says so (for example a font that does
    // not follow the parent's font).
    template<class P> ClassBuilder &storedIf(P predicate)
    {
        last().isStored = [predicate](const TPersistent *o) {
            return bool(ClassInfoDetail::get<T>(predicate, o));
        };
        return *this;
    }

    // Properties declared after this call are known to the class and its descendants but not
    // published: a page cannot store them until a descendant publishes them.
    ClassBuilder &unpublished()
    {
        m_unpublishedSection = true;
        return *this;
    }

    ClassBuilder &published()
    {
        m_unpublishedSection = false;
        return *this;
    }

    // Publishes a property an ancestor declared (published or not), optionally with another
    // declared default. Throws std::logic_error for a name no ancestor declares.
    ClassBuilder &publish(const char *name) { return add(inherited(name)); }

    ClassBuilder &publish(const char *name, qint64 defaultValue)
    {
        PropInfo p = inherited(name);
        p.defaultValue = defaultValue;
        return add(std::move(p));
    }

    // Publishes an inherited property with no declared default (always stored).
    ClassBuilder &publishNoDefault(const char *name)
    {
        PropInfo p = inherited(name);
        p.defaultValue.reset();
        return add(std::move(p));
    }

    // A published method without a handler: events may name it and do nothing.
    ClassBuilder &method(const char *name)
    {
        m_info.m_methods.append({name, {}, {}});
        return *this;
    }

    // A published method that runs handler, a member function of T (or an ancestor) taking
    // nothing, the sender, or the sender and the further arguments of its event by reference:
    //
    //   .method("FormShow", &TKIVOForm::FormShow)                // void FormShow(TComponent *)
    //   .method("FormCloseQuery", &TKIVOForm::FormCloseQuery)    // (TComponent *, bool &)
    template<class C, class... A> ClassBuilder &method(const char *name, void (C::*handler)(A...))
    {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m{name, {}, {}};
        if constexpr (sizeof...(A) == 0) {
            m.notify = [handler](TPersistent *o, TComponent *) {
                (static_cast<T *>(o)->*handler)();
            };
        } else {
            m.withArguments = MethodAdapter<A...>::wrap(handler);
            if constexpr (sizeof...(A) == 1)
                m.notify = std::any_cast<std::function<void(TPersistent *, TComponent *)>>(
                    m.withArguments);
        }
        m_info.m_methods.append(std::move(m));
        return *this;
    }

    ClassInfo build()
    {
        m_info.indexProperties();
        return std::move(m_info);
    }

private:
    // The handler's first parameter is the sender; the others are the event's further
    // arguments, passed by reference.
    template<class... A> struct MethodAdapter;
    template<class Sender, class... Rest> struct MethodAdapter<Sender, Rest...>
    {
        static_assert(std::is_same_v<Sender, TComponent *>, "a handler takes the sender first");
        static_assert((std::is_lvalue_reference_v<Rest> && ...),
                      "further event arguments are passed by reference");
        template<class C> static std::any wrap(void (C::*handler)(Sender, Rest...))
        {
            return std::function<void(TPersistent *, TComponent *, Rest...)>(
                [handler](TPersistent *o, TComponent *sender, Rest... rest) {
                    (static_cast<T *>(o)->*handler)(sender, rest...);
                });
        }
    };

    static ClassInfo::Factory factory()
    {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            return [] { return static_cast<TPersistent *>(new T); };
        else
            return {};
    }

    PropInfo inherited(const char *name) const
    {
        const ClassInfo *parent = m_info.parent();
        const PropInfo *p = parent ? parent->findUnpublished(name) : nullptr;
        if (!p && parent)
            p = parent->findProperty(name);
        if (!p)
            ClassInfoDetail::throwUnknownProperty(m_info.name(), name);
        return *p;
    }

    template<class G, class S>
    static PropInfo ordinal(const char *name, PropKind kind, G getter, S setter,
                            std::optional<qint64> defaultValue)
    {
        PropInfo p;
        p.name = name;
        p.kind = kind;
        p.defaultValue = defaultValue;
        p.getOrdinal = [getter](const TPersistent *o) {
            return static_cast<qint64>(ClassInfoDetail::get<T>(getter, o));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using V = ClassInfoDetail::SetterValue<S, qint64>;
            p.setOrdinal = [setter](TPersistent *o, qint64 v) {
                ClassInfoDetail::set<T>(setter, o, static_cast<V>(v));
            };
        }
        return p;
    }

    ClassBuilder &add(PropInfo p)
    {
        (m_unpublishedSection ? m_info.m_unpublished : m_info.m_properties).append(std::move(p));
        return *this;
    }

    PropInfo &last()
    {
        return m_unpublishedSection ? m_info.m_unpublished.last() : m_info.m_properties.last();
    }

    bool m_unpublishedSection = false;

    ClassInfo m_info;
};
