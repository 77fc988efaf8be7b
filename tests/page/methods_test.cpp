/*
 * Tests how a page form's published methods are found by name and run when one of its components
 * fires an event. A Page fixture builds a form that holds one item. Each test points the item's
 * OnClick at a method name with setEventMethod, fires it, and then checks the form's calls log.
 * Names match whatever their case. A method published without a handler counts as found but runs
 * nothing. A method whose signature does not fit the arguments given is reported as published but
 * is not run.
 */
#include "page/classinfo.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A page form with one method of each kind the class table binds.
class TMethodForm : public TComponent
{
    PAGE_CLASS

public:
    void Refresh() { calls.append(QStringLiteral("Refresh")); }
    void ItemClick(TComponent *sender)
    {
        calls.append(QStringLiteral("ItemClick:") + sender->Name());
    }
    void CloseQuery(TComponent *sender, bool &canClose)
    {
        calls.append(QStringLiteral("CloseQuery:") + sender->Name());
        // Clearing the flag lets the test see that the bool reference really reached the handler.
        canClose = false;
    }

    QStringList calls;
};

const ClassInfo &TMethodForm::staticClassInfo()
{
    using C = TMethodForm;
    // Three handlers with different signatures are bound, and FormDestroy is published with no
    // handler, so the tests can tell "published" apart from "runnable".
    static const ClassInfo info = ClassBuilder<C, TComponent>("TMethodForm")
                                      .method("Refresh", &C::Refresh)
                                      .method("ItemClick", &C::ItemClick)
                                      .method("CloseQuery", &C::CloseQuery)
                                      .method("FormDestroy")
                                      .build();
    return info;
}

class TMethodItem : public TComponent
{
    PAGE_CLASS
};

const ClassInfo &TMethodItem::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TMethodItem, TComponent>("TMethodItem").event("OnClick").build();
    return info;
}

struct Page
{
    TMethodForm *form = new TMethodForm;
    TMethodItem *item = new TMethodItem;
    // Members are initialised in declaration order, so form already exists when root takes it
    // over; the unique_ptr then deletes the form when the Page goes.
    std::unique_ptr<TComponent> root{form};

    Page()
    {
        form->SetName(QStringLiteral("Form1"));
        item->SetName(QStringLiteral("Item1"));
        // The item is named Item1 so that handlers taking a sender log entries such as
        // "ItemClick:Item1".
        form->InsertComponent(item);
    }
};

} // namespace

TEST(ClassMethods, AnEventRunsTheMethodItNamesOnThePageForm)
{
    Page page;
    // The lower-case name still finds ItemClick, because method lookup ignores case.
    page.item->setEventMethod("OnClick", "itemclick");
    EXPECT_TRUE(page.item->fireEvent("OnClick"));
    page.item->setEventMethod("OnClick", "Refresh");
    EXPECT_TRUE(page.item->fireEvent("OnClick"));
    EXPECT_EQ(page.form->calls,
              (QStringList{QStringLiteral("ItemClick:Item1"), QStringLiteral("Refresh")}));
}

TEST(ClassMethods, AMethodThatNeedsMoreThanTheSenderRunsOnlyForItsOwnKindOfEvent)
{
    Page page;
    page.item->setEventMethod("OnClick", "CloseQuery");
    // CloseQuery is published, so fireEvent reports the event as taken, but its two-argument
    // signature does not fit OnClick, so nothing is logged.
    EXPECT_TRUE(page.item->fireEvent("OnClick")) << "published, so the event is taken";
    EXPECT_TRUE(page.form->calls.isEmpty());

    bool canClose = true;
    EXPECT_TRUE(page.form->classInfo().invokeMethod(page.form, "CloseQuery", page.item, canClose));
    EXPECT_FALSE(canClose);
    int kind = 1;
    // An int in place of the bool reference matches no bound signature: invokeMethod still returns
    // true because the name is published, yet the handler does not run, so calls keeps its single
    // entry.
    EXPECT_TRUE(page.form->classInfo().invokeMethod(page.form, "CloseQuery", page.item, kind))
        << "another signature: published, not run";
    EXPECT_EQ(page.form->calls, QStringList(QStringLiteral("CloseQuery:Item1")));
}

TEST(ClassMethods, OnlyPublishedMethodsAreFound)
{
    Page page;
    const ClassInfo &info = page.form->classInfo();
    // The lookup ignores case, and FormDestroy is found even though it has no handler.
    EXPECT_TRUE(info.publishesMethod("formdestroy"));
    page.item->setEventMethod("OnClick", "FormDestroy");
    EXPECT_TRUE(page.item->fireEvent("OnClick")) << "a method without a handler does nothing";
    page.item->setEventMethod("OnClick", "Button1Click");
    // Button1Click is not published, so fireEvent returns false.
    EXPECT_FALSE(page.item->fireEvent("OnClick"));
    EXPECT_FALSE(info.publishesMethod("Button1Click"));
    EXPECT_TRUE(page.form->calls.isEmpty());
}
