/*
 * Implements two header bars. `THeaderControl` takes its sections from a collection of
 * `THeaderSection` items carrying width, text and alignment. `THeader` takes them from the lines
 * of a string list and derives widths from the text. Both paint by turning widths into rectangles
 * with `headerSectionRects` and drawing them with `paintHeaderSections`. A change to the sections
 * source calls `update()`, so the bar repaints.
 */
#include "toolkit/headers.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>

// Lays sections left to right from x 0, with negative widths counted as zero. For example, widths
// {50,-5,30} at height 17 give x 0, 50 (width 0) and 50 (width 30).
QList<QRect> headerSectionRects(const QList<int> &widths, int height)
{
    QList<QRect> rects;
    int x = 0;
    for (int w : widths) {
        rects.append(QRect(x, 0, std::max(0, w), height));
        x += std::max(0, w);
    }
    return rects;
}

void paintHeaderSections(QPainter &painter, const QList<QRect> &rects, const QStringList &texts,
                         const QList<qint32> &alignments, const QRect &bar)
{
    // The pen on entry is the text colour; it is restored for each section because the ring
    // painting changes the pen.
    const QPen textPen = painter.pen();
    // The whole bar is filled first, so any space right of the last section shows the button face
    // colour.
    painter.fillRect(bar, toQColor(clBtnFace));
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRect face = paintRings(painter, rects[i], {Edges::buttonOuter, Edges::buttonInner});
        // Missing alignments default to 0 (left); 1 means right and 2 means centre.
        const qint32 alignment = i < alignments.size() ? alignments[i] : 0;
        const int horizontal = alignment == 1   ? Qt::AlignRight
                               : alignment == 2 ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
        painter.setPen(textPen);
        // The text is inset 3 pixels on both sides of the face left inside the button rings.
        painter.drawText(face.adjusted(3, 0, -3, 0),
                         horizontal | Qt::AlignVCenter | Qt::TextSingleLine, texts.value(i));
    }
}

const EnumInfo &headerSectionStyleEnum()
{
    // The order of the names gives their values, so `hsText` is the first.
    static const EnumInfo info{"THeaderSectionStyle", {"hsText", "hsOwnerDraw"}};
    return info;
}

// --- THeaderSection -------------------------------------------------------------------------

const ClassInfo &THeaderSection::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<THeaderSection, TCollectionItem>("THeaderSection")
            .boolean("AllowClick", &THeaderSection::AllowClick, &THeaderSection::SetAllowClick,
                     true)
            .enumeration("Alignment", alignmentEnum(), &THeaderSection::Alignment,
                         &THeaderSection::SetAlignment, 0)
            .integer("MaxWidth", &THeaderSection::MaxWidth, &THeaderSection::SetMaxWidth, 10000)
            .integer("MinWidth", &THeaderSection::MinWidth, &THeaderSection::SetMinWidth, 0)
            .enumeration("Style", headerSectionStyleEnum(), &THeaderSection::Style,
                         &THeaderSection::SetStyle, hsText)
            .string("Text", &THeaderSection::Text, &THeaderSection::SetText)
            .integer("Width", &THeaderSection::Width, &THeaderSection::SetWidth)
            .build();
    return info;
}

void THeaderSection::SetAlignment(qint32 v)
{
    m_alignment = v;
    changed();
}

void THeaderSection::SetMaxWidth(qint32 v)
{
    m_maxWidth = v;
    changed();
}

void THeaderSection::SetMinWidth(qint32 v)
{
    m_minWidth = v;
    changed();
}

void THeaderSection::SetStyle(qint32 v)
{
    m_style = v;
    changed();
}

void THeaderSection::SetText(const QString &text)
{
    m_text = text;
    changed();
}

void THeaderSection::SetWidth(qint32 v)
{
    // Negative widths are stored as 0; `MinWidth` and `MaxWidth` are not applied here.
    m_width = std::max(0, v);
    changed();
}

// --- THeaderControl -------------------------------------------------------------------------

const ClassInfo &THeaderControl::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<THeaderControl, TWinControl> b("THeaderControl");
        // Published with default `alTop`, matching what the constructor sets.
        b.publish("Align", alTop);
        publishEach(b, {"DragCursor", "DragMode", "Enabled", "Font"});
        b.boolean("HotTrack", &THeaderControl::HotTrack, &THeaderControl::SetHotTrack, false);
        publishEach(b, {"ParentFont", "ParentShowHint", "PopupMenu"});
        b.collection("Sections", &THeaderControl::Sections);
        publishEach(b, {"ShowHint", "Visible", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        // These events are registered by name only, with no getter or setter.
        for (const char *event :
             {"OnDrawSection", "OnResize", "OnSectionClick", "OnSectionResize", "OnSectionTrack"})
            b.event(event);
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

THeaderControl::THeaderControl()
    : m_sections(std::make_unique<TCollection>([] { return new THeaderSection; }))
{
    SetBounds(0, 0, 150, 17);
    SetAlign(alTop);
    // Any change to any section repaints the whole control.
    m_sections->onUpdate = [this](TCollectionItem *) { update(); };
}

THeaderControl::~THeaderControl()
{
    // Cleared so that a collection update during destruction no longer reaches this control.
    m_sections->onUpdate = nullptr;
}

THeaderSection *THeaderControl::section(int index) const
{
    // The cast holds because the collection's factory creates only `THeaderSection` items.
    return static_cast<THeaderSection *>(m_sections->Items(index));
}

void THeaderControl::paintEvent(QPaintEvent *)
{
    QList<int> widths;
    QStringList texts;
    QList<qint32> alignments;
    for (int i = 0; i < m_sections->Count(); ++i) {
        widths.append(section(i)->Width());
        texts.append(section(i)->Text());
        alignments.append(section(i)->Alignment());
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(toQColor(Font()->Color()));
    paintHeaderSections(painter, headerSectionRects(widths, height()), texts, alignments, rect());
}

void THeaderControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires on any left-button release, with no section index attached.
    if (event->button() == Qt::LeftButton)
        fireEvent("OnSectionClick");
}

// --- THeader --------------------------------------------------------------------------------

const ClassInfo &THeader::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<THeader, TWinControl> b("THeader");
        b.publish("Align");
        b.boolean("AllowResize", &THeader::AllowResize, &THeader::SetAllowResize, true);
        b.enumeration("BorderStyle", borderStyleEnum(), &THeader::BorderStyle,
                      &THeader::SetBorderStyle, 1);
        publishEach(b, {"DragCursor", "DragMode", "Enabled", "Font", "ParentFont", "ParentShowHint",
                        "PopupMenu"});
        b.object("Sections", &THeader::Sections);
        publishEach(b, {"ShowHint", "TabOrder", "TabStop", "Visible", "OnClick", "OnDblClick",
                        "OnDragDrop", "OnDragOver", "OnEndDrag", "OnEnter", "OnExit", "OnMouseDown",
                        "OnMouseMove", "OnMouseUp"});
        b.event("OnSized");
        b.event("OnSizing");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

THeader::THeader()
    : m_sections(std::make_unique<TStrings>())
{
    SetBounds(0, 0, 250, 25);
    m_sections->onChange = [this] { update(); };
}

THeader::~THeader()
{
    m_sections->onChange = nullptr;
}

void THeader::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    update();
}

QList<int> THeader::sectionWidths() const
{
    const QFontMetrics metrics(toQFont(*Font()));
    QList<int> widths;
    int used = 0;
    const QStringList &lines = m_sections->lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each section is its text's advance plus 12 pixels. The last one is stretched to the
        // control's remaining width, e.g. Width 250 and advances 60 and 40 give 72 and max(52,
        // 178) = 178.
        int w = metrics.horizontalAdvance(lines[i]) + 12;
        if (i + 1 == lines.size())
            w = std::max(w, Width() - used);
        widths.append(w);
        used += w;
    }
    return widths;
}

void THeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(toQColor(Font()->Color()));
    QRect bar = rect();
    // A non-zero border style draws a one-pixel frame and shrinks the section area by one pixel on
    // every side.
    if (m_borderStyle != 0) {
        painter.setPen(toQColor(clWindowFrame));
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
        painter.setPen(toQColor(Font()->Color()));
        bar.adjust(1, 1, -1, -1);
    }
    // The painter is moved to the inner area so the section rectangles, which start at 0, land
    // inside the frame.
    painter.translate(bar.topLeft());
    // No alignments are passed, so every `THeader` section is left-aligned.
    paintHeaderSections(painter, headerSectionRects(sectionWidths(), bar.height()),
                        m_sections->lines(), {}, QRect(QPoint(0, 0), bar.size()));
}
