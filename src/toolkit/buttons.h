#pragma once

#include "toolkit/graphics.h"
#include "toolkit/stdctrls.h"
#include "toolkit/toolkitenums.h"

// Buttons with a glyph: the bitmap button and the speed button.

// Where a glyph and a caption go on a button face (the classic layout rules): the glyph on
// the side Layout names, Margin pixels from that edge (-1: glyph and text centred together),
// Spacing pixels between glyph and text (-1: spread evenly). Spacing does not apply when
// there is no text or no glyph.
struct GlyphLayout
{
    QPoint glyphPos;
    QRect textRect;
};
GlyphLayout buttonGlyphLayout(const QRect &client, const QSize &glyphSize, const QSize &textSize,
                              qint32 layout, qint32 margin, qint32 spacing);

// The glyph to draw for a button state from a bitmap holding numGlyphs images side by side
// (up, disabled, pressed, down), transparent where the bitmap has its bottom-left colour. A
// disabled glyph the bitmap does not hold is drawn engraved from the first image.
enum class GlyphState
{
    Up,
    Disabled,
    Pressed,
    Down
};
QImage glyphImage(const QImage &bitmap, qint32 numGlyphs, GlyphState state);

enum TBitBtnKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
const EnumInfo &bitBtnKindEnum();
const EnumInfo &buttonStyleEnum(); // bsAutoDetect, bsWin31, bsNew

class TBitBtn : public TButton
{
    PAGE_CLASS

public:
    TBitBtn();
    ~TBitBtn() override;

    TBitmap *Glyph() const { return m_glyph.get(); }
    qint32 Kind() const { return m_kind; }
    void SetKind(qint32 kind);
    qint32 Layout() const { return m_layout; }
    void SetLayout(qint32 v);
    qint32 Margin() const { return m_margin; }
    void SetMargin(qint32 v);
    qint32 NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(qint32 v);
    qint32 Spacing() const { return m_spacing; }
    void SetSpacing(qint32 v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }

    // The glyph shown: the Glyph bitmap, or the kind's own picture.
    QImage glyphBitmap() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TBitmap> m_glyph;
    qint32 m_kind = bkCustom;
    qint32 m_layout = blGlyphLeft;
    qint32 m_margin = -1;
    qint32 m_numGlyphs = 1;
    qint32 m_spacing = 4;
    qint32 m_style = 0;
};

class TSpeedButton : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TSpeedButton();
    ~TSpeedButton() override;

    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool v) { m_allowAllUp = v; }
    bool Down() const { return m_down; }
    void SetDown(bool v);
    bool Flat() const { return m_flat; }
    void SetFlat(bool v);
    TBitmap *Glyph() const { return m_glyph.get(); }
    qint32 GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(qint32 v) { m_groupIndex = v; }
    qint32 Layout() const { return m_layout; }
    void SetLayout(qint32 v);
    qint32 Margin() const { return m_margin; }
    void SetMargin(qint32 v);
    qint32 NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(qint32 v);
    qint32 Spacing() const { return m_spacing; }
    void SetSpacing(qint32 v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);

protected:
    void applyCaption() override { update(); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Releases the other buttons of the same group on the same parent.
    void releaseGroup();

    bool m_allowAllUp = false;
    bool m_down = false;
    bool m_flat = false;
    std::unique_ptr<TBitmap> m_glyph;
    qint32 m_groupIndex = 0;
    qint32 m_layout = blGlyphLeft;
    qint32 m_margin = -1;
    qint32 m_numGlyphs = 1;
    qint32 m_spacing = 4;
    bool m_transparent = true;
    bool m_pressed = false;
    bool m_hover = false;
};
