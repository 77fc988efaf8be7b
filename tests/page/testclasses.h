#pragma once

#include "page/classinfo.h"
#include "page/collection.h"
#include "page/component.h"
#include "page/font.h"
#include "page/registry.h"
#include "page/strings.h"

#include <QStringList>
#include <memory>

// Small page classes that exercise every kind of property.

const EnumInfo &testKindEnum(); // tkNone, tkOne, tkTwo

class TTestCollItem : public TCollectionItem
{
    PAGE_CLASS

public:
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 w) { m_width = w; }

private:
    qint32 m_width = 0;
};

// A component that may sit inside another one (like a control inside a panel).
class TTestItem : public TComponent
{
    PAGE_CLASS

public:
    TTestItem();
    ~TTestItem() override;

    qint32 Count() const { return m_count; }
    void SetCount(qint32 v) { m_count = v; }
    long double Ratio() const { return m_ratio; }
    void SetRatio(long double v) { m_ratio = v; }
    qint32 Kind() const { return m_kind; }
    void SetKind(qint32 v) { m_kind = v; }
    qint32 Flags() const { return m_flags; }
    void SetFlags(qint32 v) { m_flags = v; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    QString Label() const { return m_label; }
    void SetLabel(const QString &v) { m_label = v; }
    // Refuses "bad" with its own message; the old value stays.
    QString Strict() const { return m_strict; }
    void SetStrict(const QString &v);
    TTestItem *Link() const { return m_link; }
    void SetLink(TTestItem *v) { m_link = v; }
    qint32 Letter() const { return m_letter; }
    void SetLetter(qint32 v) { m_letter = v; }
    TColor Color() const { return m_color; }
    void SetColor(TColor v) { m_color = v; }
    TFont *Font() const { return m_font.get(); }
    TStrings *Lines() const { return m_lines.get(); }
    TCollection *Columns() const { return m_columns.get(); }

    bool hasParent() const override { return true; }
    TComponent *parentComponent() const override { return m_parent; }
    void setParentComponent(TComponent *parent) override;
    void setChildOrder(TComponent *child, int order) override { childOrders.append(order); }
    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;
    void Loaded() override;

    QList<int> childOrders;
    // The names of the components whose Loaded has run, in order, shared by a whole page.
    static QStringList loadedOrder;

private:
    qint32 m_count = 0;
    long double m_ratio = 0;
    qint32 m_kind = 0;
    qint32 m_flags = 0;
    bool m_enabled = true;
    QString m_label;
    QString m_strict = QStringLiteral("good");
    TTestItem *m_link = nullptr;
    qint32 m_letter = 'A';
    TColor m_color = clBtnFace;
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<TStrings> m_lines;
    std::unique_ptr<TCollection> m_columns;
    TComponent *m_parent = nullptr;
    QList<TTestItem *> m_children;
};

// A component without a parent (like a bus component).
class TTestPlain : public TComponent
{
    PAGE_CLASS

public:
    qint32 Value() const { return m_value; }
    void SetValue(qint32 v) { m_value = v; }
    void Loaded() override;

private:
    qint32 m_value = 7;
};

class TTestRoot : public TComponent
{
    PAGE_CLASS

public:
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;
    void Loaded() override;
    bool invokeMethod(QByteArrayView method, TComponent *sender) override;

    QStringList invoked;

private:
    QString m_caption;
};

// Registers the test classes in a fresh registry.
ClassRegistry &testRegistry();
