#pragma once

#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Text entry controls: the single-line edit with its masked variant, the memo and the rich
// edit.

// The Qt input mask for a classic edit mask "mask;save literals;blank character": L/l letter,
// A/a letter or digit, C/c any character, 0/9 digit, # digit or sign (upper case required,
// lower case optional), > < <> case conversion, \ literal, _ a blank. Empty for no mask.
QString qtInputMask(const QString &editMask);

// A single-line edit. The password character shows as the platform's; AutoSize,
// HideSelection, OEMConvert and the input method settings are kept for the page but change
// nothing here: the field keeps the size the page gives it.
class TCustomEdit : public TWidgetControl<QLineEdit, TWinControl>
{
    PAGE_CLASS

public:
    TCustomEdit();
    ~TCustomEdit() override;

    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool v) { m_autoSelect = v; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v) { m_autoSize = v; }
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    qint32 CharCase() const { return m_charCase; }
    void SetCharCase(qint32 v);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool v) { m_hideSelection = v; }
    qint32 ImeMode() const { return m_imeMode; }
    void SetImeMode(qint32 v) { m_imeMode = v; }
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString &v) { m_imeName = v; }
    qint32 MaxLength() const { return m_maxLength; }
    void SetMaxLength(qint32 v);
    bool OEMConvert() const { return m_oemConvert; }
    void SetOEMConvert(bool v) { m_oemConvert = v; }
    qint32 PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(qint32 v);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);

    // The operator changed the text (or the page did): runs the page's OnChange.
    virtual void Change();

protected:
    void applyCaption() override;
    void ctl3DChanged() override { update(); }
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int borderWidth() const;

    bool m_autoSelect = true;
    bool m_autoSize = true;
    qint32 m_borderStyle = 1;
    qint32 m_charCase = 0;
    bool m_hideSelection = true;
    qint32 m_imeMode = 3;
    QString m_imeName;
    qint32 m_maxLength = 0;
    bool m_oemConvert = false;
    qint32 m_passwordChar = 0;
    bool m_readOnly = false;
    bool m_applying = false;
};

class TEdit : public TCustomEdit
{
    PAGE_CLASS
};

class TCustomMaskEdit : public TCustomEdit
{
    PAGE_CLASS

public:
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);

private:
    QString m_editMask;
};

class TMaskEdit : public TCustomMaskEdit
{
    PAGE_CLASS
};

// A multi-line text ("Lines.Strings").
class TCustomMemo : public TWidgetControl<QPlainTextEdit, TWinControl>
{
    PAGE_CLASS

public:
    TCustomMemo();
    ~TCustomMemo() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool v) { m_hideSelection = v; }
    qint32 ImeMode() const { return m_imeMode; }
    void SetImeMode(qint32 v) { m_imeMode = v; }
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString &v) { m_imeName = v; }
    TStrings *Lines() const { return m_lines.get(); }
    qint32 MaxLength() const { return m_maxLength; }
    void SetMaxLength(qint32 v) { m_maxLength = v; }
    bool OEMConvert() const { return m_oemConvert; }
    void SetOEMConvert(bool v) { m_oemConvert = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    qint32 ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(qint32 v);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool v) { m_wantReturns = v; }
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);

    virtual void Change();

protected:
    void ctl3DChanged() override { applyFrame(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFrame();
    void applyLines();
    void applyWrap();

    qint32 m_alignment = 0;
    qint32 m_borderStyle = 1;
    bool m_hideSelection = true;
    qint32 m_imeMode = 3;
    QString m_imeName;
    std::unique_ptr<TStrings> m_lines;
    qint32 m_maxLength = 0;
    bool m_oemConvert = false;
    bool m_readOnly = false;
    qint32 m_scrollBars = 0;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    bool m_wordWrap = true;
    bool m_fromWidget = false;
};

class TMemo : public TCustomMemo
{
    PAGE_CLASS
};

// The rich edit shows its lines as plain text.
class TCustomRichEdit : public TCustomMemo
{
    PAGE_CLASS

public:
    bool HideScrollBars() const { return m_hideScrollBars; }
    void SetHideScrollBars(bool v) { m_hideScrollBars = v; }
    bool PlainText() const { return m_plainText; }
    void SetPlainText(bool v) { m_plainText = v; }

private:
    bool m_hideScrollBars = true;
    bool m_plainText = false;
};

class TRichEdit : public TCustomRichEdit
{
    PAGE_CLASS
};
