/*
 * Implements the page's text entry controls on Qt widgets: single-line edits on QLineEdit, memos
 * and rich edits on QPlainTextEdit, and a converter from classic edit masks to Qt input masks for
 * the masked edit. Each TCustom class registers its properties with a ClassInfo builder, and the
 * concrete subclass publishes them by name. Setters store the page value and push it into the
 * widget. The widget's textChanged signal carries operator edits back into the page text or Lines
 * and fires OnChange. The flags m_applying and m_fromWidget stop a value the control writes itself
 * from coming back as operator input.
 */
#include "toolkit/edits.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/toolkitenums.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextOption>

// Splits the classic mask at its first unescaped ";", takes the blank character from the third
// field, and rewrites the first field character by character into Qt's mask codes. Example:
// "!99/99/00;1;_" gives end 9, fields "1" and "_", and blank "_". The "!" is dropped, each classic
// 9 becomes Qt's optional 0, each 0 becomes Qt's required 9, and "/" is copied, so the result is
// "00/00/99;_".
QString qtInputMask(const QString &editMask)
{
    if (editMask.isEmpty())
        return {};
    // The mask ends at the first ";" that no "\" escapes; the blank character is the third
    // field.
    qsizetype end = 0;
    while (end < editMask.size() && editMask[end] != u';') {
        // A backslash skips the character after it, so an escaped ";" does not end the mask. A
        // trailing backslash can push end one past the size; the std::min below and left() absorb
        // that.
        if (editMask[end] == u'\\')
            ++end;
        ++end;
    }
    // With no ";" at all, mid starts at the full size and yields one empty field, so the blank
    // falls back to "_".
    const QStringList fields = editMask.mid(std::min(end + 1, editMask.size())).split(u';');
    const QChar blank = end < editMask.size() && fields.size() >= 2 && !fields[1].isEmpty()
                            ? fields[1][0]
                            : QChar(u'_');
    // These are characters Qt reads as mask codes. A classic literal among them is escaped in the
    // default branch so Qt keeps it literal, e.g. a plain "H" becomes "\H".
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\{}[];");
    QString mask;
    const QString source = editMask.left(end);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        switch (c.unicode()) {
        case '\\':
            // An escaped character is copied together with its backslash; a lone backslash at the
            // very end is dropped.
            if (i + 1 < source.size())
                mask += u'\\' + source[++i];
            break;
        case '>':
            mask += u'>';
            break;
        case '<':
            // "<>" switches case conversion off.
            if (i + 1 < source.size() && source[i + 1] == u'>') {
                // "!" is Qt's code for case conversion off; ++i consumes the ">" as well.
                mask += u'!';
                ++i;
            } else {
                mask += u'<';
            }
            break;
        case '!':
            break; // trimming of leading blanks has no counterpart
        case 'L':
            mask += u'A';
            break;
        case 'l':
            mask += u'a';
            break;
        case 'A':
            mask += u'N';
            break;
        case 'a':
            mask += u'n';
            break;
        case 'C':
            mask += u'X';
            break;
        case 'c':
            mask += u'x';
            break;
        case '0':
            mask += u'9';
            break;
        case '9':
            mask += u'0';
            break;
        case '#':
            mask += u'#';
            break;
        case '_':
            // The classic "_" stands for a blank and is written as a literal space.
            mask += u' ';
            break;
        default:
            if (qtSpecial.contains(c))
                mask += u'\\';
            mask += c;
            break;
        }
    }
    // Qt reads the character after ";" as the blank shown in unfilled positions.
    return mask + u';' + blank;
}

// --- TCustomEdit ----------------------------------------------------------------------------

const ClassInfo &TCustomEdit::staticClassInfo()
{
    // The defaults given here agree with the header's member initialisers, e.g. BorderStyle 1,
    // MaxLength 0, ReadOnly false. TEdit and TMaskEdit publish these properties by name.
    static const ClassInfo info =
        ClassBuilder<TCustomEdit, TWinControl>("TCustomEdit")
            .unpublished()
            .boolean("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true)
            .boolean("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, true)
            .enumeration("BorderStyle", borderStyleEnum(), &TCustomEdit::BorderStyle,
                         &TCustomEdit::SetBorderStyle, 1)
            .enumeration("CharCase", editCharCaseEnum(), &TCustomEdit::CharCase,
                         &TCustomEdit::SetCharCase, ecNormal)
            .boolean("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection,
                     true)
            .enumeration("ImeMode", imeModeEnum(), &TCustomEdit::ImeMode, &TCustomEdit::SetImeMode,
                         imDontCare)
            .string("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName)
            .integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
            .boolean("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert, false)
            .character("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, 0)
            .boolean("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
            .event("OnChange")
            .build();
    return info;
}

TCustomEdit::TCustomEdit()
{
    // The 121 by 25 size applies until a page sets its own bounds.
    SetBounds(0, 0, 121, 25);
    SetTabStop(true);
    SetParentColor(false);
    // Qt's own frame is off because paintEvent draws the classic border. The text margins keep
    // text clear of it: 2 pixels per side for a 3D border, 1 for a flat one.
    setFrame(false);
    const int border = borderWidth();
    setTextMargins(border, border, border, border);
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Text that applyCaption writes arrives here with m_applying set and is ignored, because
        // applyCaption fires Change itself. Any other change, such as typing, updates the page
        // text and fires OnChange.
        if (m_applying)
            return;
        SetText(text);
        Change();
    });
}

TCustomEdit::~TCustomEdit() = default;

int TCustomEdit::borderWidth() const
{
    // Style 0 draws no border. Otherwise the width matches what paintEvent draws: 2 for the 3D
    // client edge, 1 for the flat rectangle.
    if (m_borderStyle == 0)
        return 0;
    return Ctl3D() ? 2 : 1;
}

void TCustomEdit::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    const int border = borderWidth();
    // The margins follow the new border width so text neither overlaps the border nor leaves a gap
    // where it was.
    setTextMargins(border, border, border, border);
    update();
}

void TCustomEdit::SetCharCase(qint32 v)
{
    m_charCase = v;
    applyCaption();
}

void TCustomEdit::SetMaxLength(qint32 v)
{
    // Negative values are stored as 0. A stored 0 means no limit and is given to QLineEdit as
    // 32767, its own default maximum.
    m_maxLength = std::max(0, v);
    setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TCustomEdit::SetPasswordChar(qint32 v)
{
    m_passwordChar = v;
    // Only zero versus non-zero matters here; the character itself is not passed to the widget.
    setEchoMode(v != 0 ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetReadOnly(bool v)
{
    m_readOnly = v;
    setReadOnly(v);
}

void TCustomEdit::Change()
{
    fireEvent("OnChange");
}

void TCustomEdit::applyCaption()
{
    // Example: with ecUpperCase and Caption "abc", shown is "ABC". It differs, so SetCaption
    // stores it and this method runs again; that pass finds shown equal to Caption and goes on to
    // update the widget.
    QString shown = Caption();
    if (m_charCase == ecUpperCase)
        shown = shown.toUpper();
    else if (m_charCase == ecLowerCase)
        shown = shown.toLower();
    if (shown != Caption()) {
        SetCaption(shown); // comes back here with the converted text
        return;
    }
    // Returning when the widget already shows the text avoids a second, redundant Change.
    if (text() == shown)
        return;
    // The flag makes the constructor's textChanged handler skip this write.
    m_applying = true;
    setText(shown);
    m_applying = false;
    Change();
}

void TCustomEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (m_borderStyle == 0)
        return;
    QPainter painter(this);
    // The border is painted over what QLineEdit drew, inside the margins that borderWidth
    // reserved.
    if (Ctl3D()) {
        paintClientEdge(painter, rect());
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
        // adjusted(0, 0, -1, -1) keeps the right and bottom edges of the one-pixel outline inside
        // the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TCustomEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // QLineEdit may select all text when focus arrives. With AutoSelect off, this clears that
    // selection again.
    if (!m_autoSelect)
        deselect();
}

const ClassInfo &TEdit::staticClassInfo()
{
    // The false for ParentColor and the true for TabStop are the values the TCustomEdit
    // constructor sets.
    static const ClassInfo info = [] {
        ClassBuilder<TEdit, TCustomEdit> b("TEdit");
        publishEach(b, {"AutoSelect", "AutoSize", "BorderStyle", "CharCase", "Color", "Ctl3D",
                        "DragCursor", "DragMode", "Enabled", "Font", "HideSelection", "ImeMode",
                        "ImeName", "MaxLength", "OEMConvert"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu",
                        "ReadOnly", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Text", "Visible", "OnChange", "OnClick", "OnDblClick", "OnDragDrop",
                        "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
                        "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TCustomMaskEdit ------------------------------------------------------------------------

const ClassInfo &TCustomMaskEdit::staticClassInfo()
{
    // EditMask is the only property this class adds; TMaskEdit's list is TEdit's plus EditMask,
    // without OEMConvert.
    static const ClassInfo info =
        ClassBuilder<TCustomMaskEdit, TCustomEdit>("TCustomMaskEdit")
            .unpublished()
            .string("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask)
            .build();
    return info;
}

void TCustomMaskEdit::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    // The page text is read before setInputMask because the new mask may reformat the widget text.
    // Writing it back fits it to the new mask. This setText runs without m_applying, so any
    // resulting change reaches the page text and OnChange through the textChanged handler.
    const QString text = Text();
    setInputMask(qtInputMask(mask));
    setText(text);
}

const ClassInfo &TMaskEdit::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TMaskEdit, TCustomMaskEdit> b("TMaskEdit");
        publishEach(b, {"AutoSelect", "AutoSize", "BorderStyle", "CharCase", "Color", "Ctl3D",
                        "DragCursor", "DragMode", "Enabled", "EditMask", "Font", "HideSelection",
                        "ImeMode", "ImeName", "MaxLength"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PasswordChar", "PopupMenu",
                        "ReadOnly", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Text", "Visible", "OnChange", "OnClick", "OnDblClick", "OnDragDrop",
                        "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
                        "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TCustomMemo ----------------------------------------------------------------------------

const ClassInfo &TCustomMemo::staticClassInfo()
{
    // Lines is registered as an object with a getter only; the memo owns it for its whole life.
    static const ClassInfo info =
        ClassBuilder<TCustomMemo, TWinControl>("TCustomMemo")
            .unpublished()
            .enumeration("Alignment", alignmentEnum(), &TCustomMemo::Alignment,
                         &TCustomMemo::SetAlignment, 0)
            .enumeration("BorderStyle", borderStyleEnum(), &TCustomMemo::BorderStyle,
                         &TCustomMemo::SetBorderStyle, 1)
            .boolean("HideSelection", &TCustomMemo::HideSelection, &TCustomMemo::SetHideSelection,
                     true)
            .enumeration("ImeMode", imeModeEnum(), &TCustomMemo::ImeMode, &TCustomMemo::SetImeMode,
                         imDontCare)
            .string("ImeName", &TCustomMemo::ImeName, &TCustomMemo::SetImeName)
            .object("Lines", &TCustomMemo::Lines)
            .integer("MaxLength", &TCustomMemo::MaxLength, &TCustomMemo::SetMaxLength, 0)
            .boolean("OEMConvert", &TCustomMemo::OEMConvert, &TCustomMemo::SetOEMConvert, false)
            .boolean("ReadOnly", &TCustomMemo::ReadOnly, &TCustomMemo::SetReadOnly, false)
            .enumeration("ScrollBars", scrollStyleEnum(), &TCustomMemo::ScrollBars,
                         &TCustomMemo::SetScrollBars, ssNone)
            .boolean("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns, true)
            .boolean("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs, false)
            .boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true)
            .event("OnChange")
            .build();
    return info;
}

TCustomMemo::TCustomMemo()
    : m_lines(std::make_unique<TStrings>())
{
    // The 185 by 89 starting size applies until a page sets its own bounds. Tab changing focus
    // matches the WantTabs default of false. applyFrame and applyWrap bring the frame and wrap
    // mode in line with the member defaults.
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetParentColor(false);
    document()->setDocumentMargin(1);
    setTabChangesFocus(true);
    applyFrame();
    applyWrap();
    // Changes the page makes to Lines reach the widget through applyLines.
    m_lines->onChange = [this] { applyLines(); };
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_fromWidget)
            return;
        // The flag marks the widget as the source, so if setLines reports through onChange,
        // applyLines returns instead of rewriting the text being typed. Example: "a\nb\n" splits
        // into "a", "b" and "", so a trailing newline gives an empty last line.
        m_fromWidget = true;
        m_lines->setLines(toPlainText().split(u'\n'));
        m_fromWidget = false;
        Change();
    });
}

TCustomMemo::~TCustomMemo()
{
    // The callback captures this. Clearing it keeps a later onChange on m_lines from calling into
    // a memo that is being destroyed.
    m_lines->onChange = nullptr;
}

void TCustomMemo::applyLines()
{
    if (m_fromWidget)
        return;
    // This is the same guard in the other direction: setPlainText emits textChanged, and the
    // handler returns on the flag instead of splitting the text again. Lines "a" and "b" become
    // "a\nb".
    m_fromWidget = true;
    setPlainText(m_lines->lines().join(u'\n'));
    m_fromWidget = false;
    Change();
}

void TCustomMemo::SetAlignment(qint32 v)
{
    m_alignment = v;
    QTextOption option = document()->defaultTextOption();
    // A value of 1 gives right alignment, 2 gives centred, and any other value gives left. It is
    // set on the document's default text option.
    option.setAlignment(v == 1 ? Qt::AlignRight : v == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void TCustomMemo::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    applyFrame();
}

void TCustomMemo::applyFrame()
{
    setClassicFrame(this, m_borderStyle != 0, Ctl3D());
}

void TCustomMemo::SetReadOnly(bool v)
{
    m_readOnly = v;
    setReadOnly(v);
}

void TCustomMemo::SetScrollBars(qint32 v)
{
    m_scrollBars = v;
    const bool horizontal = v == ssHorizontal || v == ssBoth;
    const bool vertical = v == ssVertical || v == ssBoth;
    // Each bar is always on or always off, never shown only as needed. applyWrap runs again
    // because a horizontal bar turns wrapping off.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    applyWrap();
}

void TCustomMemo::SetWantTabs(bool v)
{
    m_wantTabs = v;
    // Tab moves focus only while the memo does not want tabs.
    setTabChangesFocus(!v);
}

void TCustomMemo::SetWordWrap(bool v)
{
    m_wordWrap = v;
    applyWrap();
}

void TCustomMemo::applyWrap()
{
    // A horizontal scroll bar turns wrapping off.
    const bool wrap = m_wordWrap && m_scrollBars != ssHorizontal && m_scrollBars != ssBoth;
    // Example: WordWrap true with ssBoth gives NoWrap; with ssVertical, lines wrap at the widget
    // width.
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::Change()
{
    fireEvent("OnChange");
}

void TCustomMemo::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With WantReturns off, Ctrl+Enter still reaches QPlainTextEdit. ignore() lets Qt pass a plain
    // Enter on to the parent widget.
    if (isReturn && !m_wantReturns && !(event->modifiers() & Qt::ControlModifier)) {
        // The form's default button gets Enter.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

const ClassInfo &TMemo::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TMemo, TCustomMemo> b("TMemo");
        // The false for ParentColor and the true for TabStop are the values the TCustomMemo
        // constructor sets.
        publishEach(b, {"Align", "Alignment", "BorderStyle", "Color", "Ctl3D", "DragCursor",
                        "DragMode", "Enabled", "Font", "HideSelection", "ImeMode", "ImeName",
                        "Lines", "MaxLength", "OEMConvert"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ReadOnly",
                        "ScrollBars", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b, {"Visible", "WantReturns", "WantTabs", "WordWrap", "OnChange", "OnClick",
                        "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit",
                        "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove",
                        "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

// --- TCustomRichEdit ------------------------------------------------------------------------

const ClassInfo &TCustomRichEdit::staticClassInfo()
{
    // The two booleans are only stored; neither setter touches the widget.
    static const ClassInfo info = ClassBuilder<TCustomRichEdit, TCustomMemo>("TCustomRichEdit")
                                      .unpublished()
                                      .boolean("HideScrollBars", &TCustomRichEdit::HideScrollBars,
                                               &TCustomRichEdit::SetHideScrollBars, true)
                                      .boolean("PlainText", &TCustomRichEdit::PlainText,
                                               &TCustomRichEdit::SetPlainText, false)
                                      .event("OnProtectChange")
                                      .event("OnResizeRequest")
                                      .event("OnSaveClipboard")
                                      .event("OnSelectionChange")
                                      .build();
    return info;
}

const ClassInfo &TRichEdit::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TRichEdit, TCustomRichEdit> b("TRichEdit");
        // This is TMemo's list without OEMConvert, plus HideScrollBars, PlainText and the four
        // events TCustomRichEdit registers.
        publishEach(b, {"Align", "Alignment", "BorderStyle", "Color", "Ctl3D", "DragCursor",
                        "DragMode", "Enabled", "Font", "HideScrollBars", "HideSelection", "ImeMode",
                        "ImeName", "Lines", "MaxLength"});
        b.publish("ParentColor", false);
        publishEach(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "PlainText", "PopupMenu",
                        "ReadOnly", "ScrollBars", "ShowHint", "TabOrder"});
        b.publish("TabStop", true);
        publishEach(b,
                    {"Visible",         "WantReturns",       "WantTabs",        "WordWrap",
                     "OnChange",        "OnClick",           "OnDblClick",      "OnDragDrop",
                     "OnDragOver",      "OnEndDrag",         "OnEnter",         "OnExit",
                     "OnKeyDown",       "OnKeyPress",        "OnKeyUp",         "OnMouseDown",
                     "OnMouseMove",     "OnMouseUp",         "OnProtectChange", "OnResizeRequest",
                     "OnSaveClipboard", "OnSelectionChange", "OnStartDrag"});
        return b.build();
    }();
    return info;
}
