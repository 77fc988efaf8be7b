/*
 * Pins the property lists of the panel controls against the page format. published() reads each
 * class's registered properties and skips events. storedWhenNew() asks the page writer what a
 * freshly constructed control would save. Two further tests load small pages: one shows that a
 * zero Scale is dropped when the page is written, the other that out-of-range floats are reported
 * while the rest of the record is still read.
 */
#include "controlpage.h"
#include "controls/pkbutton.h"
#include "controls/pkcheckbox.h"
#include "controls/pkedit.h"
#include "controls/pkedit32.h"
#include "controls/pkradiogroup.h"
#include "page/textform.h"
#include "page/writer.h"

#include <gtest/gtest.h>

// What a page may store for each control, in the order the designer writes it, and what a new
// control stores: everything that differs from a declared default or has none.
namespace {

// The names, separated by blanks.
template<class T> std::string published()
{
    // Names stay in class-info order and are compared as one blank-separated string, so any
    // reordering fails the test.
    QList<QByteArray> names;
    for (const PropInfo *p : T::staticClassInfo().properties()) {
        if (p->kind != PropKind::Event)
            names.append(p->name);
    }
    return names.join(' ').toStdString();
}

template<class T> std::string storedWhenNew()
{
    T control;
    QList<QByteArray> names;
    // The fresh control is passed both as the object and as its reference; the names come back in
    // the order they would be written.
    for (const PropertyEntry &entry : PageWriter::writeProperties(control, control))
        names.append(entry.name);
    return names.join(' ').toStdString();
}

const char *const controlNames = "Name Tag Left Top Width Height Cursor Hint HelpContext";
// The address group follows the common names for each class here except two: the radio group lists
// it last, and the button has none.
const char *const addressNames =
    "KivoBus StationAddress ParameterNr CommType MemoryType GroupAddress ParamMaskStr "
    "MainAddress MainMemType";

std::string expected(const QByteArray &names)
{
    return names.toStdString();
}

} // namespace

TEST(EditProperties, PublishedInTheDesignersOrder)
{
    const QByteArray control(controlNames);
    const QByteArray address(addressNames);
    EXPECT_EQ(
        published<TPKEdit>(),
        expected(control + " " + address +
                 " SilentColor MaxColor MinColor MaxVal MinVal NumericType Scale Decimals Offset "
                 "BorderStyle Color Font ParentColor ParentCtl3D ParentFont ParentShowHint "
                 "ShowHint TabOrder TabStop Visible"));
    EXPECT_EQ(
        published<TPKEdit32>(),
        expected(control + " " + address +
                 " NumericType Scale Decimals Offset SilentColor BorderStyle Color Font "
                 "ParentColor ParentCtl3D ParentFont ParentShowHint ShowHint TabOrder TabStop "
                 "Visible"));
    EXPECT_EQ(
        published<TPKCheckbox>(),
        expected(control + " " + address +
                 " SilentColor ActiveColor PassiveColor ActiveCaption PassiveCaption Alignment "
                 "Caption Color Ctl3D Enabled Font ParentColor ParentCtl3D ParentFont "
                 "ParentShowHint ShowHint TabOrder TabStop Visible"));
    EXPECT_EQ(
        published<TPKRadioGroup>(),
        expected(control +
                 " Values SilentColor Align Caption Color Columns Ctl3D Font ItemIndex Items "
                 "ParentColor ParentCtl3D ParentFont ParentShowHint ShowHint TabOrder TabStop "
                 "Visible " +
                 address));
    EXPECT_EQ(published<TPKButton>(),
              expected(control + " Caption Font ShowHint TabOrder TabStop"));
}

TEST(EditProperties, ANewControlStoresWhatHasNoDeclaredDefault)
{
    // A new TPKEdit stores MaxColor and MinColor but not MaxVal or MinVal, while a new TPKEdit32
    // stores neither limit colour.
    EXPECT_EQ(
        storedWhenNew<TPKEdit>(),
        expected("Left Top Width Height ParamMaskStr SilentColor MaxColor MinColor NumericType "
                 "Scale ParentShowHint ShowHint"));
    EXPECT_EQ(storedWhenNew<TPKEdit32>(),
              expected("Left Top Width Height ParamMaskStr NumericType Scale SilentColor "
                       "ParentShowHint ShowHint"));
    EXPECT_EQ(storedWhenNew<TPKCheckbox>(),
              expected("Left Top Width Height ParamMaskStr SilentColor ActiveColor PassiveColor "
                       "ParentShowHint ShowHint"));
    EXPECT_EQ(storedWhenNew<TPKRadioGroup>(),
              expected("Left Top Width Height SilentColor ParentShowHint ShowHint ParamMaskStr"));
}

TEST(EditProperties, AZeroScaleCannotBeKeptInAPage)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    ASSERT_TRUE(loadFormWithBus(page, "  object Edit1: TPKEdit\n"
                                      "    Scale = 0\n"
                                      "  end\n"));
    // Loading accepts 0 for Scale, unlike values above 10000.
    EXPECT_EQ(page.find<TPKEdit>("Edit1")->Scale(), 0.0f) << "read as given";
    const QByteArray text =
        TextForm::toText(PageWriter::writeRoot(*page.form<TKIVOForm>())).replace("\r\n", "\n");
    EXPECT_FALSE(text.contains("Scale")) << "a float of 0 is not stored: the page loads 1.0";
}

TEST(EditProperties, AFloatBeyondWhatTheControlHoldsIsAnInvalidValue)
{
    ScriptedMessages shown;
    LivePage page{EditTestImage};
    // 1.0E40 lies above the float range and -1.0E300 far below it. Each gives its own read error,
    // and Scale on the next line is still read.
    EXPECT_FALSE(loadFormWithBus(page, "  object Edit1: TPKEdit\n"
                                       "    MaxVal = 1.0E40\n"
                                       "    MinVal = -1.0E300\n"
                                       "    Scale = 2.5\n"
                                       "  end\n"));
    EXPECT_EQ(page.readErrors,
              QStringList({QStringLiteral("Error reading Edit1.MaxVal: Invalid property value"),
                           QStringLiteral("Error reading Edit1.MinVal: Invalid property value")}));
    const auto *edit = page.find<TPKEdit>("Edit1");
    // A refused value leaves the property at zero rather than cutting it to the float limit.
    EXPECT_EQ(edit->MaxVal(), 0.0f);
    EXPECT_EQ(edit->MinVal(), 0.0f);
    EXPECT_EQ(edit->Scale(), 2.5f) << "the rest is read";
}
