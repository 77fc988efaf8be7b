/*
 * Declares the standard windowed controls. Each one is a TWidgetControl that pairs a Qt widget
 * (QPushButton, QCheckBox, QRadioButton, QListWidget, QComboBox or QScrollBar) with TWinControl.
 * Most properties sit in plain fields that start at their page defaults. A few have no field and
 * read and write the Qt widget directly: the list and combo item index, and the scroll bar step
 * sizes. The list box and combo box each own their item list as a TStrings, and each enumeration
 * comes with a function that returns its EnumInfo.
 */
#pragma once

#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

// The standard windowed controls: push button, check box, radio button, list box, combo box
// and scroll bar.

// The modal results a button can carry (mrNone .. mrAll).
constexpr qint32 mrNone = 0;

// A push button drawn in the classic style; TBitBtn adds a glyph.
class TButton : public TWidgetControl<QPushButton, TWinControl>
{
    PAGE_CLASS

public:
    TButton();
    ~TButton() override;

    // Cancel and ModalResult are plain stored values with inline setters, while setting Default
    // goes through an out-of-line SetDefault.
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool v) { m_cancel = v; }
    bool Default() const { return m_default; }
    void SetDefault(bool v);
    qint32 ModalResult() const { return m_modalResult; }
    void SetModalResult(qint32 v) { m_modalResult = v; }

protected:
    void applyCaption() override;
    void applyColor() override;
    void paletteColors(PaletteColors &colors) const override;
    void paintEvent(QPaintEvent *event) override;
    // The face inside the frame: where a caption (and a glyph) go, pressed or not.
    QRect paintFrame(QPainter &painter);
    // Draws text into rect, engraved when the button is disabled.
    void paintCaption(QPainter &painter, const QRect &rect, int flags);

private:
    bool m_cancel = false;
    bool m_default = false;
    // Starts at mrNone, which is 0.
    qint32 m_modalResult = mrNone;
};

enum TCheckBoxState
{
    cbUnchecked,
    cbChecked,
    cbGrayed
};
const EnumInfo &checkBoxStateEnum();

class TCustomCheckBox : public TWidgetControl<QCheckBox, TWinControl>
{
    PAGE_CLASS

public:
    TCustomCheckBox();
    ~TCustomCheckBox() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool v);
    // Checked is true only in cbChecked, so a grayed box reads as unchecked. SetChecked can only
    // choose between cbChecked and cbUnchecked, never cbGrayed.
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    qint32 State() const { return m_state; }
    void SetState(qint32 state);

protected:
    void applyCaption() override;

private:
    // 1 is taRightJustify in leftRightEnum's order, so by default the text goes on the right of
    // the box.
    qint32 m_alignment = 1;
    bool m_allowGrayed = false;
    qint32 m_state = cbUnchecked;
    bool m_applying = false;
};

// Adds nothing to TCustomCheckBox but its own PAGE_CLASS line; TListBox and TComboBox below follow
// the same pattern.
class TCheckBox : public TCustomCheckBox
{
    PAGE_CLASS
};

class TRadioButton : public TWidgetControl<QRadioButton, TWinControl>
{
    PAGE_CLASS

public:
    TRadioButton();
    ~TRadioButton() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    bool Checked() const { return m_checked; }
    void SetChecked(bool v);

protected:
    void applyCaption() override;

private:
    // Same default as the check box: 1, taRightJustify.
    qint32 m_alignment = 1;
    bool m_checked = false;
    bool m_applying = false;
};

enum TListBoxStyle
{
    lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable
};
const EnumInfo &listBoxStyleEnum();

class TCustomListBox : public TWidgetControl<QListWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomListBox();
    ~TCustomListBox() override;

    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 Columns() const { return m_columns; }
    void SetColumns(qint32 v);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool v);
    qint32 ImeMode() const { return m_imeMode; }
    void SetImeMode(qint32 v) { m_imeMode = v; }
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString &v) { m_imeName = v; }
    bool IntegralHeight() const { return m_integralHeight; }
    void SetIntegralHeight(bool v) { m_integralHeight = v; }
    qint32 ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(qint32 v) { m_itemHeight = v; }
    // The list is owned through m_items, so the raw pointer stays valid as long as the control
    // does.
    TStrings *Items() const { return m_items.get(); }
    // The item index has no field of its own. It is the QListWidget current row, which is -1 when
    // no row is current, and SetItemIndex hands the value straight to setCurrentRow.
    qint32 ItemIndex() const { return currentRow(); }
    void SetItemIndex(qint32 index) { setCurrentRow(index); }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool v);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }
    qint32 TabWidth() const { return m_tabWidth; }
    void SetTabWidth(qint32 v) { m_tabWidth = v; }

protected:
    // Calls SetBorderStyle with the value it already has, so whatever it derives from the border
    // style is worked out again once the 3D setting has changed.
    void ctl3DChanged() override { SetBorderStyle(m_borderStyle); }
    void widgetResized() override;

private:
    void applyItems();
    void applyColumns();

    qint32 m_borderStyle = 1;
    qint32 m_columns = 0;
    bool m_extendedSelect = true;
    // 3 is imDontCare in imeModeEnum's order; the IME fields are only stored and returned by their
    // accessors here.
    qint32 m_imeMode = 3;
    QString m_imeName;
    bool m_integralHeight = false;
    qint32 m_itemHeight = 16;
    std::unique_ptr<TStrings> m_items;
    bool m_multiSelect = false;
    bool m_sorted = false;
    qint32 m_style = lbStandard;
    qint32 m_tabWidth = 0;
};

class TListBox : public TCustomListBox
{
    PAGE_CLASS
};

enum TComboBoxStyle
{
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable
};
const EnumInfo &comboBoxStyleEnum();

// A combo box: the simple style shows as an editable drop-down, the owner-drawn styles as a
// drop-down list.
class TCustomComboBox : public TWidgetControl<QComboBox, TWinControl>
{
    PAGE_CLASS

public:
    TCustomComboBox();
    ~TCustomComboBox() override;

    qint32 CharCase() const { return m_charCase; }
    void SetCharCase(qint32 v) { m_charCase = v; }
    qint32 DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(qint32 v);
    qint32 ImeMode() const { return m_imeMode; }
    void SetImeMode(qint32 v) { m_imeMode = v; }
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString &v) { m_imeName = v; }
    qint32 ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(qint32 v) { m_itemHeight = v; }
    TStrings *Items() const { return m_items.get(); }
    // Reads QComboBox::currentIndex, which is -1 when nothing is selected; unlike in the list box,
    // setting it goes through an out-of-line SetItemIndex.
    qint32 ItemIndex() const { return currentIndex(); }
    void SetItemIndex(qint32 index);
    qint32 MaxLength() const { return m_maxLength; }
    void SetMaxLength(qint32 v);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v);

    virtual void Change();

protected:
    void applyCaption() override;

private:
    void applyItems();
    // True only for csDropDown and csSimple; csDropDownList and both owner-drawn styles give a box
    // that cannot be edited.
    bool editable() const { return m_style == csDropDown || m_style == csSimple; }

    qint32 m_charCase = 0;
    qint32 m_dropDownCount = 8;
    qint32 m_imeMode = 3;
    QString m_imeName;
    qint32 m_itemHeight = 16;
    std::unique_ptr<TStrings> m_items;
    qint32 m_maxLength = 0;
    bool m_sorted = false;
    qint32 m_style = csDropDown;
    bool m_applying = false;
};

class TComboBox : public TCustomComboBox
{
    PAGE_CLASS
};

enum TScrollBarKind
{
    sbHorizontal,
    sbVertical
};
const EnumInfo &scrollBarKindEnum();

class TScrollBar : public TWidgetControl<QScrollBar, TWinControl>
{
    PAGE_CLASS

public:
    TScrollBar();
    ~TScrollBar() override;

    qint32 Kind() const { return m_kind; }
    void SetKind(qint32 kind);
    // The large and small steps live in QScrollBar's pageStep and singleStep. Min, Max and
    // Position are kept in the fields below and are changed through out-of-line setters.
    qint32 LargeChange() const { return pageStep(); }
    void SetLargeChange(qint32 v) { setPageStep(v); }
    qint32 Max() const { return m_max; }
    void SetMax(qint32 v);
    qint32 Min() const { return m_min; }
    void SetMin(qint32 v);
    qint32 Position() const { return m_position; }
    void SetPosition(qint32 v);
    qint32 SmallChange() const { return singleStep(); }
    void SetSmallChange(qint32 v) { setSingleStep(v); }

private:
    void applyRange();

    // By default the bar is horizontal, covers 0 to 100 and sits at position 0.
    qint32 m_kind = sbHorizontal;
    qint32 m_max = 100;
    qint32 m_min = 0;
    qint32 m_position = 0;
    bool m_applying = false;
};
