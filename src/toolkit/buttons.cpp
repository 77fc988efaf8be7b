/*
 * Paints the bitmap button and the speed button from a glyph bitmap and a caption. Each paint
 * event picks a GlyphState, glyphImage cuts that state's image from the bitmap, engraving a
 * disabled one the bitmap lacks, and buttonGlyphLayout places glyph and caption on the face. A bit
 * button of a standard kind without its own Glyph draws a generated picture pair, and SetKind
 * takes its caption and modal result from kindDefaults. Speed buttons sharing a non-zero
 * GroupIndex on one parent release each other when one goes down.
 */
#include "toolkit/buttons.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>

// Centres glyph and text on the cross axis, then settles margin and spacing on the main axis.
// Example: 100×20 face, 16×16 glyph, 40×12 text, glyph left, margin -1, spacing 4: y 2 and 4,
// margin (100 - 60 + 1) / 2 = 20, glyph x 20, text x 40.
GlyphLayout buttonGlyphLayout(const QRect &client, const QSize &glyph, const QSize &text,
                              qint32 layout, qint32 margin, qint32 spacing)
{
    const QSize glyphSize = glyph.expandedTo(QSize(0, 0));
    const QSize textSize = text.expandedTo(QSize(0, 0));
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int cw = client.width();
    const int ch = client.height();
    QPoint glyphPos;
    QPoint textPos;
    if (horizontal) {
        glyphPos.setY((ch - glyphSize.height() + 1) / 2);
        textPos.setY((ch - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((cw - glyphSize.width() + 1) / 2);
        textPos.setX((cw - textSize.width() + 1) / 2);
    }
    // With only a glyph or only text no gap is left, and a -1 spacing becomes 0 too: a lone
    // 16-pixel glyph on a 100-pixel face gets margin (100 - 16 + 1) / 2 = 42.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;
    if (margin == -1) {
        // Both -1 gives three equal gaps, (100 - 56) / 3 = 14 in the example above, with the far
        // gap taking the rest (16).
        if (spacing == -1) {
            const int total = horizontal ? glyphSize.width() + textSize.width()
                                         : glyphSize.height() + textSize.height();
            margin = ((horizontal ? cw : ch) - total) / 3;
            spacing = margin;
        } else {
            const int total = horizontal ? glyphSize.width() + spacing + textSize.width()
                                         : glyphSize.height() + spacing + textSize.height();
            margin = ((horizontal ? cw : ch) - total + 1) / 2;
        }
    } else if (spacing == -1) {
        // Fixed margin, even spacing: margin 5 in the example gives (100 - 21 - 40) / 2 = 19.
        spacing = horizontal ? (cw - (margin + glyphSize.width()) - textSize.width()) / 2
                             : (ch - (margin + glyphSize.height()) - textSize.height()) / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyphSize.width() + spacing);
        break;
    case blGlyphRight:
        // Mirror of the left case: the glyph ends margin pixels before the right edge, and the
        // text ends spacing pixels before the glyph.
        glyphPos.setX(cw - margin - glyphSize.width());
        textPos.setX(glyphPos.x() - spacing - textSize.width());
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyphSize.height() + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(ch - margin - glyphSize.height());
        textPos.setY(glyphPos.y() - spacing - textSize.height());
        break;
    default:
        break;
    }
    return {glyphPos + client.topLeft(), QRect(textPos + client.topLeft(), textSize)};
}

namespace {

// A disabled glyph drawn from an enabled one: its dark pixels engraved into the face.
QImage engraved(const QImage &glyph)
{
    // Only opaque pixels darker than gray 192 enter the engraving; lighter ones vanish.
    QImage mask(glyph.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb p = glyph.pixel(x, y);
            if (qAlpha(p) > 0 && qGray(p) < 192)
                mask.setPixel(x, y, 0xFF000000);
        }
    }
    // The highlight copy goes one pixel down and right with the shadow copy over it, leaving a
    // light edge below and right of each dark stroke.
    QImage result(glyph.width() + 1, glyph.height() + 1, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // SourceIn keeps the mask's alpha and replaces its colour, giving a one-colour silhouette.
    const auto tinted = [&mask](const QColor &color) {
        QImage copy = mask;
        QPainter p(&copy);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(copy.rect(), color);
        return copy;
    };
    painter.drawImage(1, 1, tinted(toQColor(clBtnHighlight)));
    painter.drawImage(0, 0, tinted(toQColor(clBtnShadow)));
    painter.end();
    return result.copy(0, 0, glyph.width(), glyph.height());
}

// The pictures of the standard kinds, on an olive background that becomes transparent.
QImage kindGlyph(qint32 kind)
{
    // Whatever is not painted stays olive, the corner colour glyphImage later makes transparent.
    QImage image(18, 18, QImage::Format_RGB32);
    image.fill(toQColor(clOlive));
    QPainter p(&image);
    const auto pen = [&p](TColor color, int width) {
        QPen pen(toQColor(color), width);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
    };
    const auto check = [&](int dx) {
        pen(clGreen, 2);
        p.drawPolyline(QPolygon({QPoint(3 + dx, 9), QPoint(6 + dx, 12), QPoint(13 + dx, 4)}));
    };
    switch (kind) {
    case bkOK:
    case bkYes:
        check(0);
        break;
    case bkAll:
        check(-2);
        check(3);
        break;
    case bkCancel:
    case bkAbort:
        pen(clRed, 2);
        p.drawLine(4, 4, 13, 13);
        p.drawLine(13, 4, 4, 13);
        break;
    case bkNo:
        pen(clRed, 2);
        p.drawEllipse(3, 3, 11, 11);
        p.drawLine(5, 12, 12, 5);
        break;
    case bkHelp: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        pen(clNavy, 1);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case bkClose:
        pen(clBlack, 1);
        p.setBrush(toQColor(clTeal));
        p.drawRect(5, 2, 8, 13);
        p.fillRect(11, 8, 1, 2, toQColor(clYellow));
        break;
    case bkRetry:
        pen(clGreen, 2);
        p.drawArc(4, 4, 10, 10, 90 * 16, 270 * 16);
        p.drawLine(9, 4, 12, 2);
        p.drawLine(9, 4, 12, 6);
        break;
    case bkIgnore:
        pen(clNavy, 2);
        p.drawLine(4, 9, 13, 9);
        p.drawLine(10, 6, 13, 9);
        p.drawLine(10, 12, 13, 9);
        break;
    default:
        // bkCustom and unknown kinds get a null image, which glyphImage turns into no glyph.
        return {};
    }
    p.end();
    // Two images side by side, the second one for the disabled state.
    QImage pair(36, 18, QImage::Format_RGB32);
    // Olive fills the whole pair, so both halves share the bottom-left colour glyphImage treats as
    // transparent.
    pair.fill(toQColor(clOlive));
    QPainter q(&pair);
    q.drawImage(0, 0, image);
    // Olive is made transparent first so the background does not enter the engraving.
    QImage disabled = engraved(PictureData::withTransparentColor(image, toQColor(clOlive).rgb()));
    q.drawImage(18, 0, disabled);
    return pair;
}

struct KindDefaults
{
    const char *caption;
    qint32 modalResult;
};

// Indexed by TBitBtnKind, so entries follow the enum's order; its size bounds the kinds SetKind
// accepts.
constexpr std::array<KindDefaults, 11> kindDefaults{{
    {"", 0},
    {"OK", 1},
    {"Cancel", 2},
    {"&Help", 0},
    {"&Yes", 6},
    {"&No", 7},
    {"&Close", 0},
    {"Abort", 3},
    {"&Retry", 4},
    {"&Ignore", 5},
    {"&All", 8},
}};

// Measured with mnemonics shown, so the & of "&Yes" adds no width; an empty caption gives an
// invalid size, which buttonGlyphLayout counts as 0 × 0.
QSize captionSize(const QFont &font, const QString &caption)
{
    if (caption.isEmpty())
        return {};
    return QFontMetrics(font).boundingRect(QRect(), Qt::TextShowMnemonic, caption).size();
}

} // namespace

QImage glyphImage(const QImage &bitmap, qint32 numGlyphs, GlyphState state)
{
    // The bitmap is cut into count equal slices: 36 pixels with two glyphs gives the up image at x
    // 0 and the disabled one at x 18.
    const int count = std::clamp(numGlyphs, 1, 4);
    const int width = bitmap.width() / count;
    if (bitmap.isNull() || width <= 0)
        return {};
    // Taken from the whole bitmap before cutting, so every slice uses the same transparent colour.
    const QRgb transparent = PictureData::autoTransparentColor(bitmap);
    int index = static_cast<int>(state);
    // A state beyond the slices falls back: Disabled to an engraved up image, any other to the up
    // image, e.g. Pressed with two glyphs.
    if (index >= count) {
        if (state == GlyphState::Disabled)
            return engraved(glyphImage(bitmap, numGlyphs, GlyphState::Up));
        index = 0;
    }
    return PictureData::withTransparentColor(bitmap.copy(index * width, 0, width, bitmap.height()),
                                             transparent);
}

const EnumInfo &bitBtnKindEnum()
{
    // Names in enum order, so a stored name maps to its TBitBtnKind value.
    static const EnumInfo info{"TBitBtnKind",
                               {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"}};
    return info;
}

const EnumInfo &buttonStyleEnum()
{
    static const EnumInfo info{"TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"}};
    return info;
}

// --- TBitBtn --------------------------------------------------------------------------------

const ClassInfo &TBitBtn::staticClassInfo()
{
    // Properties SetKind derives from the kind are written only for bkCustom, and Caption also
    // when it differs from the kind's default; SetKind keeps a non-empty caption while loading.
    const auto isCustom = [](const TBitBtn &b) { return b.Kind() == bkCustom; };
    static const ClassInfo info = [&] {
        ClassBuilder<TBitBtn, TButton> b("TBitBtn");
        b.publish("Cancel").storedIf(isCustom);
        b.publish("Caption").storedIf([](const TBitBtn &b) {
            return b.Kind() == bkCustom ||
                   b.Caption() != QLatin1String(kindDefaults[b.Kind()].caption);
        });
        b.publish("Default").storedIf(isCustom);
        b.object("Glyph", &TBitBtn::Glyph).storedIf(isCustom);
        b.enumeration("Kind", bitBtnKindEnum(), &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom);
        b.enumeration("Layout", buttonLayoutEnum(), &TBitBtn::Layout, &TBitBtn::SetLayout,
                      blGlyphLeft);
        b.integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin, -1);
        b.publish("ModalResult").storedIf(isCustom);
        // Non-custom kinds force two glyphs in SetKind, so their NumGlyphs need not be written.
        b.integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1).storedIf(isCustom);
        b.enumeration("Style", buttonStyleEnum(), &TBitBtn::Style, &TBitBtn::SetStyle, 0);
        b.integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing, 4);
        return b.build();
    }();
    return info;
}

TBitBtn::TBitBtn()
    : m_glyph(std::make_unique<TBitmap>())
{
    m_glyph->onChange = [this] { update(); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(qint32 kind)
{
    // Unchanged or out-of-range kinds, such as -1 or 11, are ignored.
    if (kind == m_kind || kind < 0 || kind >= qint32(kindDefaults.size()))
        return;
    // Switching back to bkCustom changes only the kind; caption, flags and modal result keep what
    // the last kind set.
    if (kind != bkCustom) {
        // OK and Yes make the default button, Cancel and No the cancel button; other kinds clear
        // both.
        SetDefault(kind == bkOK || kind == bkYes);
        SetCancel(kind == bkCancel || kind == bkNo);
        // A page keeps its own caption; the kind's caption fills an empty one.
        if (!isLoading() || Caption().isEmpty())
            SetCaption(QLatin1String(kindDefaults[kind].caption));
        SetModalResult(kindDefaults[kind].modalResult);
        // The kind pictures come as up/disabled pairs; this bypasses SetNumGlyphs and its repaint,
        // which the update below covers.
        m_numGlyphs = 2;
    }
    m_kind = kind;
    update();
}

void TBitBtn::SetLayout(qint32 v)
{
    m_layout = v;
    update();
}

void TBitBtn::SetMargin(qint32 v)
{
    // Values below -1 become -1, which centres glyph and text together.
    m_margin = std::max(-1, v);
    update();
}

void TBitBtn::SetNumGlyphs(qint32 v)
{
    m_numGlyphs = std::clamp(v, 1, 4);
    update();
}

void TBitBtn::SetSpacing(qint32 v)
{
    m_spacing = v;
    update();
}

QImage TBitBtn::glyphBitmap() const
{
    // A Glyph bitmap of its own wins over the kind's picture.
    if (m_glyph->isEmpty() && m_kind != bkCustom)
        return kindGlyph(m_kind);
    return m_glyph->image();
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect face = paintFrame(painter);
    // Disabled is tested before pressed; a bit button never asks for the Down image.
    const GlyphState state = !isEnabled() ? GlyphState::Disabled
                             : isDown()   ? GlyphState::Pressed
                                          : GlyphState::Up;
    const QImage glyph = glyphImage(glyphBitmap(), m_numGlyphs, state);
    const GlyphLayout layout = buttonGlyphLayout(face, glyph.size(), captionSize(font(), Caption()),
                                                 m_layout, m_margin, m_spacing);
    if (!glyph.isNull())
        painter.drawImage(layout.glyphPos, glyph);
    paintCaption(painter, layout.textRect, Qt::AlignCenter | Qt::TextShowMnemonic);
}

// --- TSpeedButton ---------------------------------------------------------------------------

const ClassInfo &TSpeedButton::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TSpeedButton, TGraphicControl> b("TSpeedButton");
        b.boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false);
        // The group comes before Down: a button is only down within a group.
        b.integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0);
        b.boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false);
        publishEach(b, {"Caption", "Enabled"});
        b.boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false);
        b.publish("Font");
        b.object("Glyph", &TSpeedButton::Glyph);
        b.enumeration("Layout", buttonLayoutEnum(), &TSpeedButton::Layout, &TSpeedButton::SetLayout,
                      blGlyphLeft);
        b.integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1);
        b.integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1);
        publishEach(b, {"ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"});
        b.integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4);
        b.boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent, true);
        publishEach(
            b, {"Visible", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        return b.build();
    }();
    return info;
}

TSpeedButton::TSpeedButton()
    : m_glyph(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 25, 25);
    m_glyph->onChange = [this] { update(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetDown(bool v)
{
    // Outside a group a speed button springs back; while a page is read the group may follow.
    if (m_groupIndex == 0 && !isLoading())
        v = false;
    if (v == m_down)
        return;
    m_down = v;
    // Only going down releases the others; going up leaves the group alone, so with AllowAllUp a
    // group can end with none down.
    if (v)
        releaseGroup();
    update();
}

void TSpeedButton::releaseGroup()
{
    if (!Parent() || m_groupIndex == 0)
        return;
    for (TControl *c : Parent()->Controls()) {
        auto *other = dynamic_cast<TSpeedButton *>(c);
        // Others are cleared directly, not through SetDown, so their group release does not run
        // again.
        if (other && other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
            other->m_down = false;
            other->update();
        }
    }
}

void TSpeedButton::SetFlat(bool v)
{
    m_flat = v;
    update();
}

void TSpeedButton::SetLayout(qint32 v)
{
    m_layout = v;
    update();
}

void TSpeedButton::SetMargin(qint32 v)
{
    m_margin = std::max(-1, v);
    update();
}

void TSpeedButton::SetNumGlyphs(qint32 v)
{
    m_numGlyphs = std::clamp(v, 1, 4);
    update();
}

void TSpeedButton::SetSpacing(qint32 v)
{
    m_spacing = v;
    update();
}

void TSpeedButton::SetTransparent(bool v)
{
    m_transparent = v;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The button looks sunken while the mouse holds it and while it stays down.
    const bool sunken = m_pressed || m_down;
    const QColor faceColor = toQColor(clBtnFace);
    QRect face = rect();
    if (!m_flat) {
        face = paintButtonFrame(painter, face, sunken, faceColor);
        // Skipped while pressed, so a held button shows the plain sunken face.
        if (m_down && !m_pressed) {
            // A button that stays down shows a checkered face.
            painter.fillRect(face, QBrush(toQColor(clBtnHighlight), Qt::Dense4Pattern));
        }
    } else {
        // A flat transparent button leaves its background unpainted; its ring shows only when
        // sunken or hovered while enabled.
        if (!m_transparent)
            painter.fillRect(face, faceColor);
        if (sunken || (m_hover && isEnabled()))
            face = paintRings(painter, face, {sunken ? Edges::sunkenOuter : Edges::raisedInner});
        else
            face.adjust(1, 1, -1, -1);
    }
    if (sunken)
        face.translate(1, 1);
    // Pressed wins over Down, so clicking a down button shows the pressed image if the bitmap has
    // one.
    const GlyphState state = !isEnabled() ? GlyphState::Disabled
                             : m_pressed  ? GlyphState::Pressed
                             : m_down     ? GlyphState::Down
                                          : GlyphState::Up;
    const QImage glyph = glyphImage(m_glyph->image(), m_numGlyphs, state);
    // Caption measured and drawn with the page Font and its colour, unlike the bit button, which
    // uses the widget font.
    const QFont qfont = toQFont(*Font());
    const GlyphLayout layout = buttonGlyphLayout(face, glyph.size(), captionSize(qfont, Caption()),
                                                 m_layout, m_margin, m_spacing);
    if (!glyph.isNull())
        painter.drawImage(layout.glyphPos, glyph);
    painter.setFont(qfont);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    paintClassicCaption(painter, layout.textRect, flags, Caption(), isEnabled(),
                        toQColor(Font()->Color()));
}

void TSpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press that started here is ignored.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(event->position().toPoint())) {
        // In a group, up goes down, and down goes up only with AllowAllUp; ungrouped buttons just
        // click.
        if (m_groupIndex != 0) {
            if (!m_down)
                SetDown(true);
            else if (m_allowAllUp)
                SetDown(false);
        }
        // Click comes after the Down change, so its handler sees the new state.
        Click();
    }
    update();
}

void TSpeedButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    if (m_flat)
        update();
}

void TSpeedButton::leaveEvent(QEvent *)
{
    m_hover = false;
    if (m_flat)
        update();
}
