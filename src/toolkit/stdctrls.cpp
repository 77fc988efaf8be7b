/*
 * Wraps Qt widgets as the page's standard controls: push button, check box, radio button, list
 * box, combo box and scroll bar. Each class registers its page properties with a ClassBuilder,
 * copies each property into the Qt widget in its setter, and turns the widget's signals back into
 * Click or OnChange. Where a setter changes the widget and the widget then signals, an m_applying
 * flag is raised around the change. The signal handler then returns at once instead of writing the
 * change back or firing the event a second time. List and combo boxes keep their items in a
 * TStrings and rebuild the widget's list each time it reports a change.
 */
#include "toolkit/stdctrls.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"
#include "toolkit/toolkitenums.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>

// --- TButton --------------------------------------------------------------------------------

const ClassInfo &TButton::staticClassInfo()
{
    // TabStop is published with a default of true, matching SetTabStop(true) in the constructor.
    static const ClassInfo info = [] {
        ClassBuilder<TButton, TWinControl> b("TButton");
        b.boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
        b.publish("Caption");
        b.boolean("Default", &TButton::Default, &TButton::SetDefault, false);
        publishEach(b, {"DragCursor", "DragMode", "Enabled", "Font"});
        b.integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone);
        publishEach(b, {"ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter",
                        "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                        "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TButton::TButton()
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    // Qt's clicked signal becomes the page's Click.
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
    // The widget got the palette of a windowed control while this part was not made yet.
    updatePalette();
}

TButton::~TButton() = default;

void TButton::SetDefault(bool v)
{
    // m_default draws the dark outline in paintFrame, hence the repaint. setDefault lets Qt treat
    // the button as the default one of a dialog.
    m_default = v;
    setDefault(v);
    update();
}

void TButton::applyCaption()
{
    // Qt derives a mnemonic shortcut from the & in a button's text, so the widget text follows the
    // caption even though paintCaption draws the caption itself.
    setText(Caption());
}

void TButton::applyColor()
{
    // A push button keeps the button face whatever its parent's colour.
    update();
}

void TButton::paletteColors(PaletteColors &colors) const
{
    // The button face too, not the control's colour.
    TControl::paletteColors(colors);
}

QRect TButton::paintFrame(QPainter &painter)
{
    QRect r = rect();
    // down covers a pressed button and a checked toggle button alike.
    const bool down = isDown() || isChecked();
    if (m_default || hasFocus()) {
        // The default button (and the focused one) carries a black outline.
        painter.setPen(toQColor(cl3DDkShadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // The frame is then drawn one pixel inside the outline.
        r.adjust(1, 1, -1, -1);
    }
    QRect face = paintButtonFrame(painter, r, down, toQColor(clBtnFace));
    // The face shifts one pixel right and down while pressed, so the caption moves with the sunken
    // frame.
    if (down)
        face.translate(1, 1);
    return face;
}

void TButton::paintCaption(QPainter &painter, const QRect &rect, int flags)
{
    painter.setFont(font());
    // The caption comes from Caption(), not the widget text, in the page font's colour.
    paintClassicCaption(painter, rect, flags, Caption(), isEnabled(), toQColor(Font()->Color()));
}

void TButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect face = paintFrame(painter);
    // The caption is centred on the face paintFrame returns, which already includes the pressed
    // shift.
    paintCaption(painter, face, Qt::AlignCenter | Qt::TextShowMnemonic);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus rectangle sits 4 pixels inside the whole widget and is drawn by the current
        // style after the caption, so it lies on top.
        option.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// --- TCustomCheckBox ------------------------------------------------------------------------

const EnumInfo &checkBoxStateEnum()
{
    static const EnumInfo info{"TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}};
    return info;
}

const ClassInfo &TCustomCheckBox::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TCustomCheckBox, TWinControl>("TCustomCheckBox")
            .unpublished()
            .enumeration("Alignment", leftRightEnum(), &TCustomCheckBox::Alignment,
                         &TCustomCheckBox::SetAlignment, 1)
            .boolean("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed,
                     false)
            .boolean("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked, false)
            .enumeration("State", checkBoxStateEnum(), &TCustomCheckBox::State,
                         &TCustomCheckBox::SetState, cbUnchecked)
            .build();
    return info;
}

TCustomCheckBox::TCustomCheckBox()
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    // Only user toggles reach past the guard. SetState raises m_applying and fires its own Click,
    // so each change clicks once.
    QObject::connect(this, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_applying)
            return;
        // Any value other than checked or partially checked maps to cbUnchecked.
        m_state = state == Qt::Checked            ? cbChecked
                  : state == Qt::PartiallyChecked ? cbGrayed
                                                  : cbUnchecked;
        Click();
    });
}

TCustomCheckBox::~TCustomCheckBox() = default;

void TCustomCheckBox::SetAlignment(qint32 v)
{
    // Alignment 0 lays the widget out right to left, putting the box after the text; any other
    // value keeps left to right.
    m_alignment = v;
    // Text on the left puts the box on the right.
    setLayoutDirection(v == 0 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCustomCheckBox::SetAllowGrayed(bool v)
{
    m_allowGrayed = v;
    // Tristate stays on while the state is cbGrayed, so setting AllowGrayed to false on a grayed
    // box keeps the grayed mark visible.
    setTristate(v || m_state == cbGrayed);
}

void TCustomCheckBox::SetState(qint32 state)
{
    // The same state changes nothing in the widget and fires no Click.
    if (state == m_state)
        return;
    m_state = state;
    // The flag mutes the stateChanged handler, so this change clicks only once, from the Click
    // below.
    m_applying = true;
    setCheckState(state == cbChecked  ? Qt::Checked
                  : state == cbGrayed ? Qt::PartiallyChecked
                                      : Qt::Unchecked);
    m_applying = false;
    Click();
}

void TCustomCheckBox::applyCaption()
{
    setText(Caption());
}

const ClassInfo &TCheckBox::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TCheckBox, TCustomCheckBox> b("TCheckBox");
        publishEach(b,
                    {"Alignment", "AllowGrayed", "Caption", "Checked", "Color", "Ctl3D",
                     "DragCursor", "DragMode", "Enabled", "Font", "ParentColor", "ParentCtl3D",
                     "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "State", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "OnClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter",
                        "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                        "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TRadioButton ---------------------------------------------------------------------------

const ClassInfo &TRadioButton::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TRadioButton, TWinControl> b("TRadioButton");
        b.enumeration("Alignment", leftRightEnum(), &TRadioButton::Alignment,
                      &TRadioButton::SetAlignment, 1);
        b.publish("Caption");
        b.boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, false);
        publishEach(b, {"Color",       "Ctl3D",       "DragCursor",  "DragMode",   "Enabled",
                        "Font",        "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                        "PopupMenu",   "ShowHint",    "TabOrder",    "TabStop",    "Visible",
                        "OnClick",     "OnDblClick",  "OnDragDrop",  "OnDragOver", "OnEndDrag",
                        "OnEnter",     "OnExit",      "OnKeyDown",   "OnKeyPress", "OnKeyUp",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp",   "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TRadioButton::TRadioButton()
{
    SetBounds(0, 0, 113, 17);
    // Qt also sends toggled(false) to a button that loses its check when a sibling is checked.
    // That path clears m_checked and the tab stop without a Click.
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (m_applying)
            return;
        m_checked = checked;
        // The tab stop follows the checked state, so within a group Tab reaches only the checked
        // button.
        SetTabStop(checked);
        if (checked)
            Click();
    });
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::SetAlignment(qint32 v)
{
    m_alignment = v;
    setLayoutDirection(v == 0 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TRadioButton::SetChecked(bool v)
{
    if (v == m_checked)
        return;
    m_checked = v;
    // The checked button of a group takes the tab stop.
    SetTabStop(v);
    m_applying = true;
    // Qt refuses to uncheck the checked button of an exclusive group; the page may.
    setAutoExclusive(v);
    // Checking here still unchecks the siblings; their own handlers update them, since only this
    // button's flag is raised. Afterwards the button is auto-exclusive again, so user clicks stay
    // one per group.
    setChecked(v);
    setAutoExclusive(true);
    m_applying = false;
    // Click only when checked, as in the toggled handler.
    if (v)
        Click();
}

void TRadioButton::applyCaption()
{
    setText(Caption());
}

// --- TCustomListBox -------------------------------------------------------------------------

const EnumInfo &listBoxStyleEnum()
{
    static const EnumInfo info{"TListBoxStyle",
                               {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}};
    return info;
}

const ClassInfo &TCustomListBox::staticClassInfo()
{
    // Defaults: BorderStyle 1 (framed), ExtendedSelect true, ItemHeight 16.
    static const ClassInfo info =
        ClassBuilder<TCustomListBox, TWinControl>("TCustomListBox")
            .unpublished()
            .enumeration("BorderStyle", borderStyleEnum(), &TCustomListBox::BorderStyle,
                         &TCustomListBox::SetBorderStyle, 1)
            .integer("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns, 0)
            .boolean("ExtendedSelect", &TCustomListBox::ExtendedSelect,
                     &TCustomListBox::SetExtendedSelect, true)
            .enumeration("ImeMode", imeModeEnum(), &TCustomListBox::ImeMode,
                         &TCustomListBox::SetImeMode, imDontCare)
            .string("ImeName", &TCustomListBox::ImeName, &TCustomListBox::SetImeName)
            .boolean("IntegralHeight", &TCustomListBox::IntegralHeight,
                     &TCustomListBox::SetIntegralHeight, false)
            .integer("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, 16)
            .object("Items", &TCustomListBox::Items)
            .boolean("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect,
                     false)
            .boolean("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false)
            .enumeration("Style", listBoxStyleEnum(), &TCustomListBox::Style,
                         &TCustomListBox::SetStyle, lbStandard)
            .integer("TabWidth", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth, 0)
            .event("OnDrawItem")
            .event("OnMeasureItem")
            .build();
    return info;
}

TCustomListBox::TCustomListBox()
    : m_items(std::make_unique<TStrings>())
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    setUniformItemSizes(true);
    // The classic frame is applied from the start, drawn according to Ctl3D.
    setClassicFrame(this, true, Ctl3D());
    // Any change to Items rebuilds the widget's rows through applyItems.
    m_items->onChange = [this] { applyItems(); };
    QObject::connect(this, &QListWidget::itemClicked, this, [this] { Click(); });
}

TCustomListBox::~TCustomListBox()
{
    // Cleared so that m_items, destroyed after this body, cannot call applyItems on a box being
    // torn down.
    m_items->onChange = nullptr;
}

void TCustomListBox::applyItems()
{
    // The rows are rebuilt from scratch, so the widget's selection is lost at every change to
    // Items.
    clear();
    addItems(m_items->lines());
    // Only the widget's rows are sorted; m_items keeps the order given, so clearing Sorted and
    // rebuilding restores that order.
    if (m_sorted)
        sortItems();
}

void TCustomListBox::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    // BorderStyle 0 removes the frame; any other value frames the box.
    setClassicFrame(this, v != 0, Ctl3D());
}

void TCustomListBox::SetColumns(qint32 v)
{
    // A negative column count is taken as 0.
    m_columns = std::max(0, v);
    applyColumns();
}

void TCustomListBox::applyColumns()
{
    if (m_columns == 0) {
        // With 0 columns the view is one unwrapped list, and the grid size goes back to an empty
        // size so the items' own sizes apply.
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        return;
    }
    // Items run down each column and continue in the next, columns of equal width.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Cells are the viewport width divided by the column count, and one text line plus 2 pixels
    // high. A 120-pixel viewport with 3 columns gives 40-pixel cells; a viewport narrower than the
    // column count still gets 1 pixel.
    setGridSize(QSize(std::max(1, viewport()->width() / m_columns), fontMetrics().height() + 2));
}

void TCustomListBox::widgetResized()
{
    TWinControl::widgetResized();
    // Cell width depends on the viewport width, so a resize recomputes it while columns are on.
    if (m_columns > 0)
        applyColumns();
}

void TCustomListBox::SetExtendedSelect(bool v)
{
    m_extendedSelect = v;
    // The selection mode depends on both flags, so it is re-applied with the current MultiSelect.
    SetMultiSelect(m_multiSelect);
}

void TCustomListBox::SetMultiSelect(bool v)
{
    m_multiSelect = v;
    // Without MultiSelect one item is selected; with ExtendedSelect ranges use Shift and Ctrl;
    // otherwise each click toggles one item.
    setSelectionMode(!v                 ? QAbstractItemView::SingleSelection
                     : m_extendedSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::MultiSelection);
}

void TCustomListBox::SetSorted(bool v)
{
    m_sorted = v;
    // Rebuilt so the new order shows at once.
    applyItems();
}

const ClassInfo &TListBox::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TListBox, TCustomListBox> b("TListBox");
        publishEach(b, {"Align", "BorderStyle", "Color", "Columns", "Ctl3D", "DragCursor",
                        "DragMode", "Enabled", "ExtendedSelect", "Font", "ImeMode", "ImeName",
                        "IntegralHeight", "ItemHeight", "Items", "MultiSelect"});
        // ParentColor defaults to false, as the base constructor sets it.
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                        "Sorted", "Style", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"TabWidth", "Visible", "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver",
                        "OnDrawItem", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
                        "OnKeyUp", "OnMeasureItem", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                        "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TCustomComboBox ------------------------------------------------------------------------

const EnumInfo &comboBoxStyleEnum()
{
    static const EnumInfo info{
        "TComboBoxStyle",
        {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};
    return info;
}

const ClassInfo &TCustomComboBox::staticClassInfo()
{
    // Defaults: DropDownCount 8, ItemHeight 16, Style csDropDown.
    static const ClassInfo info =
        ClassBuilder<TCustomComboBox, TWinControl>("TCustomComboBox")
            .unpublished()
            .enumeration("CharCase", editCharCaseEnum(), &TCustomComboBox::CharCase,
                         &TCustomComboBox::SetCharCase, ecNormal)
            .integer("DropDownCount", &TCustomComboBox::DropDownCount,
                     &TCustomComboBox::SetDropDownCount, 8)
            .enumeration("ImeMode", imeModeEnum(), &TCustomComboBox::ImeMode,
                         &TCustomComboBox::SetImeMode, imDontCare)
            .string("ImeName", &TCustomComboBox::ImeName, &TCustomComboBox::SetImeName)
            .integer("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight,
                     16)
            .object("Items", &TCustomComboBox::Items)
            .integer("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0)
            .boolean("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false)
            .enumeration("Style", comboBoxStyleEnum(), &TCustomComboBox::Style,
                         &TCustomComboBox::SetStyle, csDropDown)
            .event("OnChange")
            .event("OnDrawItem")
            .event("OnDropDown")
            .event("OnMeasureItem")
            .build();
    return info;
}

TCustomComboBox::TCustomComboBox()
    : m_items(std::make_unique<TStrings>())
{
    SetBounds(0, 0, 145, 25);
    SetTabStop(true);
    SetParentColor(false);
    // Starts editable; SetStyle later sets editability from editable().
    setEditable(true);
    // Text confirmed with Enter is not added to the list, so the list only ever holds Items.
    setInsertPolicy(QComboBox::NoInsert);
    m_items->onChange = [this] { applyItems(); };
    // User edits and selections reach the caption through SetText, then OnChange fires. The flag
    // stays raised during SetText, so applyCaption returns at once if SetText reaches it, and the
    // text is not written back while the widget is still signalling.
    QObject::connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Changes made by applyItems, applyCaption or SetStyle stop here: no SetText and no
        // OnChange.
        if (m_applying)
            return;
        m_applying = true;
        SetText(text);
        m_applying = false;
        Change();
    });
}

TCustomComboBox::~TCustomComboBox()
{
    m_items->onChange = nullptr;
}

void TCustomComboBox::applyItems()
{
    // clear and addItems emit currentTextChanged; the flag keeps those signals from overwriting
    // the caption.
    m_applying = true;
    clear();
    addItems(m_items->lines());
    // Sorts the model's only column, ascending; m_items keeps its own order.
    if (m_sorted)
        model()->sort(0);
    m_applying = false;
    // clear wiped the selection and edit text, so both are restored from the caption.
    applyCaption();
}

void TCustomComboBox::applyCaption()
{
    // Guards against re-entry, and skips while applyItems, SetStyle or the signal handler holds
    // the flag.
    if (m_applying)
        return;
    m_applying = true;
    if (editable()) {
        // MatchFixedString compares whole strings, ignoring case. With items Red and Green,
        // caption green selects index 1; a caption not in the list gives -1, and no item is
        // selected.
        setCurrentIndex(findText(Caption(), Qt::MatchFixedString));
        // An editable box then shows the caption exactly as written, even when it is not in the
        // list.
        setEditText(Caption());
    } else {
        setCurrentIndex(findText(Caption(), Qt::MatchFixedString));
    }
    m_applying = false;
}

void TCustomComboBox::SetDropDownCount(qint32 v)
{
    m_dropDownCount = v;
    // Stored as given, but the widget always shows at least one item: a count of 0 shows 1.
    setMaxVisibleItems(std::max(1, v));
}

void TCustomComboBox::SetItemIndex(qint32 index)
{
    // Not guarded, so a resulting change of text goes through the constructor's handler: the
    // caption updates and OnChange fires. An index of -1 leaves no item selected.
    setCurrentIndex(index);
}

void TCustomComboBox::SetMaxLength(qint32 v)
{
    m_maxLength = std::max(0, v);
    // 0 means no limit of its own and is passed as 32767. Without a line edit only the stored
    // value changes, and SetStyle applies it again once one exists.
    if (QLineEdit *edit = lineEdit())
        edit->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TCustomComboBox::SetSorted(bool v)
{
    m_sorted = v;
    applyItems();
}

void TCustomComboBox::SetStyle(qint32 v)
{
    m_style = v;
    m_applying = true;
    // Switching editability can emit the text signal, which the flag mutes. The line edit may be
    // new or gone afterwards, so the maximum length and the caption are then applied again.
    setEditable(editable());
    m_applying = false;
    SetMaxLength(m_maxLength);
    applyCaption();
}

void TCustomComboBox::Change()
{
    // Reached from the constructor's handler, which runs only for changes the setters did not
    // make.
    fireEvent("OnChange");
}

const ClassInfo &TComboBox::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TComboBox, TCustomComboBox> b("TComboBox");
        // The style comes first: it decides how the items and the text are taken.
        publishEach(b, {"Style", "CharCase", "Color", "Ctl3D", "DragMode", "DragCursor",
                        "DropDownCount", "Enabled", "Font", "ImeMode", "ImeName", "ItemHeight",
                        "Items", "MaxLength"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",
                        "Sorted", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Text", "Visible", "OnChange", "OnClick", "OnDblClick", "OnDragDrop",
                        "OnDragOver", "OnDrawItem", "OnDropDown", "OnEndDrag", "OnEnter", "OnExit",
                        "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMeasureItem", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TScrollBar -----------------------------------------------------------------------------

const EnumInfo &scrollBarKindEnum()
{
    static const EnumInfo info{"TScrollBarKind", {"sbHorizontal", "sbVertical"}};
    return info;
}

const ClassInfo &TScrollBar::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TScrollBar, TWinControl> b("TScrollBar");
        publishEach(b, {"Align", "Ctl3D", "DragCursor", "DragMode", "Enabled"});
        b.enumeration("Kind", scrollBarKindEnum(), &TScrollBar::Kind, &TScrollBar::SetKind,
                      sbHorizontal);
        // Defaults: LargeChange and SmallChange 1, range 0 to 100, Position 0.
        b.integer("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1);
        b.integer("Max", &TScrollBar::Max, &TScrollBar::SetMax, 100);
        b.integer("Min", &TScrollBar::Min, &TScrollBar::SetMin, 0);
        publishEach(b, {"ParentCtl3D", "ParentShowHint", "PopupMenu"});
        b.integer("Position", &TScrollBar::Position, &TScrollBar::SetPosition, 0);
        b.publish("ShowHint");
        b.integer("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1);
        b.publish("TabOrder");
        b.publish("TabStop", true);
        b.publish("Visible");
        b.event("OnChange");
        publishEach(b, {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown",
                        "OnKeyPress", "OnKeyUp"});
        b.event("OnScroll");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

TScrollBar::TScrollBar()
    : TWidgetControl(Qt::Horizontal)
{
    SetBounds(0, 0, 121, 16);
    SetTabStop(true);
    // The steps match the published LargeChange and SmallChange defaults of 1.
    setPageStep(1);
    setSingleStep(1);
    // Applies the stored range and position before the handler is connected, so construction fires
    // no OnChange.
    applyRange();
    QObject::connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        // Range and position set by the setters are ignored here; only other changes of value
        // update m_position and fire OnChange.
        if (m_applying)
            return;
        m_position = value;
        fireEvent("OnChange");
    });
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(qint32 kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // A 121x16 bar turned vertical becomes 16x121. While loading, the stored Width and Height are
    // kept as they are.
    setOrientation(kind == sbVertical ? Qt::Vertical : Qt::Horizontal);
    // Turning the bar at design time turns its size with it.
    if (!isLoading())
        SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::SetMax(qint32 v)
{
    // Each of these setters re-applies all three values together.
    m_max = v;
    applyRange();
}

void TScrollBar::SetMin(qint32 v)
{
    m_min = v;
    applyRange();
}

void TScrollBar::SetPosition(qint32 v)
{
    m_position = v;
    applyRange();
}

void TScrollBar::applyRange()
{
    // The page sets minimum, maximum and position one at a time; they need not fit until all
    // three are read.
    m_applying = true;
    // Inverted bounds are swapped: Min 100 with Max 0 gives a range of 0 to 100.
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    // Qt clamps the value into the range, but m_position keeps what was set. Position 150 read
    // while Max is still 100 shows 100; when Max 200 arrives, applyRange sets 150 again.
    setValue(m_position);
    // The flag also covers any valueChanged that clamping in setRange emits.
    m_applying = false;
}
