/*
 * Tests TReader turning a page file into a component tree. Most tests go through readText: it
 * serialises the text form into a page file and reads it with the test registry. Its error hook
 * records each message and marks it handled. With the hook, a fault gives exactly one "Error
 * reading Component.Property" message in stream order, and reading goes on past it. The tests also
 * cover what stays fatal, how event and reference properties are resolved, the order of Loaded
 * calls, setters that throw, every value kind, and collection item indexes.
 */
#include "core/exception.h"
#include "pagetestutil.h"

#include <gtest/gtest.h>

TEST(Reader, APageWhoseOnlyFaultIsOneUnknownPropertyGivesExactlyOneMessage)
{
    ReadResult r = readText(R"(object R: TTestRoot
  Caption = 'Boiler'
  object Item1: TTestItem
    Count = 3
    Colour = 5
    Label = 'x'
  end
end
)");
    // Colour is not a TTestItem property (Color is). Count before it and Label after it are still
    // read, so one bad property costs only its own value.
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading Item1.Colour: Property does not exist")));
    EXPECT_EQ(static_cast<TTestRoot *>(r.root.get())->Caption(), QStringLiteral("Boiler"));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Label(), QStringLiteral("x"));
}

TEST(Reader, FaultsInTwoComponentsAreReportedInStreamOrder)
{
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Kind = tkThree
  end
  object Item2: TTestItem
    Font.Nmae = 'Arial'
  end
end
)");
    // Messages come in the order the faults appear in the stream: tkThree is not a TTestKind name,
    // and Nmae is not a font property.
    EXPECT_EQ(
        r.messages,
        QStringList({QStringLiteral("Error reading Item1.Kind: Invalid property value"),
                     QStringLiteral("Error reading Item2.Font.Nmae: Property does not exist")}));
}

TEST(Reader, AnUnregisteredClassLosesOnlyThatComponentAndItsChildren)
{
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
  end
  object Gauge1: TFancyGauge
    Needle = 3
    object Inner: TTestItem
    end
  end
  object Item2: TTestItem
    object Item3: TTestItem
    end
  end
  object Plain1: TTestPlain
  end
end
)");
    // TFancyGauge is not in testRegistry, so it is reported once. Its property Needle and its
    // child Inner are skipped without further messages.
    EXPECT_EQ(r.messages, QStringList(QStringLiteral("Class TFancyGauge not found")));
    QStringList names;
    for (TComponent *c : r.root->Components())
        names.append(c->Name());
    // The root's Components is flat: Item3, read as a child of Item2, is listed here too. The
    // surviving order follows the stream.
    EXPECT_EQ(names, QStringList({"Item1", "Item2", "Item3", "Plain1"}));
    // The tree link is kept apart from the flat list, so Item3's parent is Item2, not the root.
    EXPECT_EQ(r.find<TTestItem>("Item3")->parentComponent(), r.find<TTestItem>("Item2"));
}

TEST(Reader, AnUnknownRootClassIsFatal)
{
    try {
        // The hook set by readText does not catch this, because without a root class there is
        // nothing to read the page into.
        readText("object R: TNoSuchForm\nend\n");
        FAIL() << "no exception";
    } catch (const EClassNotFound &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Class TNoSuchForm not found"));
    }
}

// OnShow = FormShow and "formclose" both match methods TTestRoot publishes, the second whatever
// its case. Button1Click matches none, so that one value is refused.
TEST(Reader, EventsMayOnlyNameMethodsTheRootPublishes)
{
    ReadResult r = readText(R"(object R: TTestRoot
  OnShow = FormShow
  object Item1: TTestItem
    OnClick = formclose
  end
  object Item2: TTestItem
    OnClick = Button1Click
  end
end
)");
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading Item2.OnClick: Invalid property value")));
    EXPECT_EQ(r.root->eventMethod("OnShow"), QByteArray("FormShow"));
    TTestItem *item1 = r.find<TTestItem>("Item1");
    ASSERT_TRUE(item1->fireEvent("OnClick"));
    // TTestRoot::invokeMethod logs the name as it was written in the stream, so the entry reads
    // "formclose", not "FormClose".
    EXPECT_EQ(static_cast<TTestRoot *>(r.root.get())->invoked, QStringList("formclose:Item1"));
    // The refused event stays unset, so firing it finds nothing to run.
    EXPECT_FALSE(r.find<TTestItem>("Item2")->fireEvent("OnClick"));
}

TEST(Reader, ReferencesAreResolvedByNameAfterTheRootIsRead)
{
    // Item1 links forward to Item3, which is read after it; this only works because names are
    // resolved once the whole root is read. "item3" also shows that names match whatever their
    // case. Names that match nothing, here or in another form, leave Link null without a message.
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Link = item3
  end
  object Item2: TTestItem
    Link = Nobody
  end
  object Item3: TTestItem
    Link = OtherForm.Item1
  end
  object Item4: TTestItem
    Link = Plain1
  end
  object Plain1: TTestPlain
  end
end
)");
    EXPECT_EQ(r.find<TTestItem>("Item1")->Link(), r.find<TTestItem>("Item3"));
    EXPECT_EQ(r.find<TTestItem>("Item2")->Link(), nullptr);
    EXPECT_EQ(r.find<TTestItem>("Item3")->Link(), nullptr);
    // A component of another class than the property takes.
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading Item4.Link: Invalid property value")));
}

TEST(Reader, LoadedRunsOnTheRootFirstThenEachComponentAfterItsChildren)
{
    // loadedOrder is static and shared with other tests, so it is emptied before the read.
    TTestItem::loadedOrder.clear();
    ReadResult r = readText(R"(object R: TTestRoot
  object Panel: TTestItem
    object Inner1: TTestItem
    end
    object Inner2: TTestItem
    end
  end
  object Item: TTestItem
  end
  object Bus: TTestPlain
  end
end
)");
    // The root comes first. Then each component follows its children: Inner1 and Inner2 come
    // before Panel. TTestPlain's Bus logs as well.
    EXPECT_EQ(TTestItem::loadedOrder,
              QStringList({"R", "Inner1", "Inner2", "Panel", "Item", "Bus"}));
    for (TComponent *c : r.root->Components())
        EXPECT_FALSE(c->isLoading()) << c->Name().toStdString();
}

TEST(Reader, ASetterThatRefusesAValueIsReportedWithItsMessageAndTheOldValueStays)
{
    // The second Strict value makes SetStrict throw. The exception's own text becomes the message,
    // the earlier 'fine' stays, and Count after it is still read.
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Strict = 'fine'
    Strict = 'bad'
    Count = 2
  end
end
)");
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading Item1.Strict: Strict refuses bad")));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Strict(), QStringLiteral("fine"));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 2);
}

TEST(Reader, ValuesOfEveryPropertyKind)
{
    // Kind = TKONE maps to index 1 whatever its case. Flags [tkNone, tkTwo] sets bits 0 and 2,
    // giving 0b101. In Columns, item [3] puts the second item at index 3, so indexes 1 and 2 are
    // filled with new items of width 0. The next item without an index follows at 4, for five
    // items in all.
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Ratio = 0.25
    Kind = TKONE
    Flags = [tkNone, tkTwo]
    Enabled = False
    Letter = 'z'
    Color = clRed
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Style = [fsBold]
    Lines.Strings = (
      'first'
      'second')
    Columns = <
      item
        Width = 10
      end
      item [3]
        Width = 30
      end
      item
        Width = 40
      end>
  end
  object Plain1: TTestPlain
    Left = 24
    Top = 48
  end
end
)");
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    TTestItem *item = r.find<TTestItem>("Item1");
    EXPECT_EQ(item->Ratio(), 0.25L);
    EXPECT_EQ(item->Kind(), 1);
    EXPECT_EQ(item->Flags(), 0b101);
    EXPECT_FALSE(item->Enabled());
    EXPECT_EQ(item->Letter(), 'z');
    EXPECT_EQ(item->Color(), clRed);
    EXPECT_EQ(item->Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(item->Font()->Height(), -13);
    EXPECT_EQ(item->Font()->StyleBits(), TFont::fsBold);
    EXPECT_EQ(item->Lines()->lines(), QStringList({"first", "second"}));
    ASSERT_EQ(item->Columns()->Count(), 5);
    const QList<int> widths{10, 0, 0, 30, 40};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<TTestCollItem *>(item->Columns()->Items(i))->Width(), widths[i]);
    // Left and Top are not TTestPlain properties, yet no message is logged; they land in the
    // component's design position.
    EXPECT_EQ(r.find<TTestPlain>("Plain1")->designLeft(), 24);
    EXPECT_EQ(r.find<TTestPlain>("Plain1")->designTop(), 48);
}

TEST(Reader, ValuesOfTheWrongKindAreInvalid)
{
    // Each of the first eight values has the wrong kind for its property. ReadOnly has no setter,
    // and Lines.Strings expects a list. The final Count = 8 shows that reading went on to the end.
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Count = 'three'
    Color = clMauve
    Letter = 'ab'
    Label = 5
    Flags = [tkSix]
    Enabled = 1
    Font = 3
    Columns = 4
    ReadOnly = 1
    Lines.Strings = 'not a list'
    Count = 8
  end
end
)");
    const QStringList props{"Count", "Color",   "Letter", "Label",
                            "Flags", "Enabled", "Font",   "Columns"};
    // Eight wrong-kind messages, plus one each for ReadOnly and Lines.Strings, give ten messages.
    ASSERT_EQ(r.messages.size(), props.size() + 2);
    for (int i = 0; i < props.size(); ++i)
        EXPECT_EQ(r.messages[i],
                  QStringLiteral("Error reading Item1.%1: Invalid property value").arg(props[i]));
    // Only the prefix of the ReadOnly message is checked; its reason text is not fixed by this
    // test.
    EXPECT_TRUE(
        r.messages[props.size()].startsWith(QLatin1String("Error reading Item1.ReadOnly: ")));
    EXPECT_EQ(r.messages[props.size() + 1],
              QStringLiteral("Error reading Item1.Lines.Strings: Invalid property value"));
    EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 8);
}

TEST(Reader, WithoutAHookTheFirstErrorIsFatal)
{
    // The reader is used directly, with no error hook set, so the first fault throws instead of
    // being collected.
    TReader reader(testRegistry());
    const ObjectRecord record = TextForm::fromText(
        "object R: TTestRoot\n object Item1: TTestItem\n  Nope = 1\n end\nend\n");
    try {
        reader.readRoot(record);
        FAIL() << "no exception";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error reading Item1.Nope: Property does not exist"));
    }
}

TEST(Reader, AComponentWithoutANameIsNamedByItsClassInMessages)
{
    // The item has no name, so the message uses its class name TTestItem where a name would go.
    ReadResult r = readText("object R: TTestRoot\n object TTestItem\n  Nope = 1\n end\nend\n");
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading TTestItem.Nope: Property does not exist")));
}

TEST(Reader, ADuplicateNameIsReportedAndTheSecondComponentSkipped)
{
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Count = 1
  end
  object Item1: TTestItem
    Count = 2
  end
end
)");
    // The second Item1 is dropped whole, so Count keeps the 1 from the first one.
    EXPECT_EQ(r.messages, QStringList(QStringLiteral("A component named Item1 already exists")));
    EXPECT_EQ(r.root->Components().size(), 1);
    EXPECT_EQ(r.find<TTestItem>("Item1")->Count(), 1);
}

TEST(Reader, AnItemIndexFarBeyondTheItemsReadIsAnInvalidValueOfItsCollection)
{
    // The item at index 2147483647 is refused, and the message names the whole Columns property.
    // Width 3 then lands at index 1. Index 6 leaves a gap at 2–5 that is filled with new items,
    // giving seven items.
    ReadResult r = readText(R"(object R: TTestRoot
  object Item1: TTestItem
    Columns = <
      item
        Width = 1
      end
      item [2147483647]
        Width = 2
      end
      item
        Width = 3
      end
      item [6]
        Width = 4
      end>
  end
end
)");
    EXPECT_EQ(r.messages,
              QStringList(QStringLiteral("Error reading Item1.Columns: Invalid property value")));
    // The items around the refused one are read; a small gap is filled with new items.
    const TCollection *columns = r.find<TTestItem>("Item1")->Columns();
    ASSERT_EQ(columns->Count(), 7);
    EXPECT_EQ(static_cast<TTestCollItem *>(columns->Items(0))->Width(), 1);
    EXPECT_EQ(static_cast<TTestCollItem *>(columns->Items(1))->Width(), 3);
    EXPECT_EQ(static_cast<TTestCollItem *>(columns->Items(6))->Width(), 4);
}
