#pragma once

#include "toolkit/classicpaint.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

enum TPanelBevel
{
    bvNone,
    bvLowered,
    bvRaised,
    bvSpace
};
const EnumInfo &panelBevelEnum();

// What a panel draws: a border of its own around the client area (bsSingle: the sunken edge
// in 3D, a line without), inside it the outer bevel, BorderWidth pixels of the panel colour
// and the inner bevel, each bevel BevelWidth rings; the face inside them holds the caption.
struct PanelSettings
{
    qint32 bevelOuter = bvRaised;
    qint32 bevelInner = bvNone;
    qint32 bevelWidth = 1;
    qint32 borderWidth = 0;
    qint32 borderStyle = 0;
    bool ctl3D = true;
};
struct PanelBevelRings
{
    QRect rect; // the outermost ring's rectangle
    int width;  // rings
    BevelColors colors;
};
struct PanelGeometry
{
    int border = 0;                // width of the panel's own border
    QList<PanelBevelRings> bevels; // outer then inner; in client coordinates
    QRect face;                    // inside the bevels, client coordinates
};
PanelGeometry panelGeometry(const QSize &size, const PanelSettings &settings, TColor color);
// The caption's rectangle: one text line high, centred vertically in the face.
QRect panelCaptionRect(const QRect &face, int textHeight);

class TCustomPanel : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    TCustomPanel();
    ~TCustomPanel() override;

    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    qint32 BevelInner() const { return m_settings.bevelInner; }
    void SetBevelInner(qint32 v);
    qint32 BevelOuter() const { return m_settings.bevelOuter; }
    void SetBevelOuter(qint32 v);
    qint32 BevelWidth() const { return m_settings.bevelWidth; }
    void SetBevelWidth(qint32 v);
    qint32 BorderWidth() const { return m_settings.borderWidth; }
    void SetBorderWidth(qint32 v);
    qint32 BorderStyle() const { return m_settings.borderStyle; }
    void SetBorderStyle(qint32 v);
    bool FullRepaint() const { return m_fullRepaint; }
    void SetFullRepaint(bool v) { m_fullRepaint = v; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool v) { m_locked = v; }

    QRect ClientRect() const override;
    QPoint clientOrigin() const override;
    QRect alignRect() const override;

protected:
    void applyCaption() override { update(); }
    void ctl3DChanged() override;
    void widgetResized() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void geometryChanged();
    PanelSettings settings() const;

    qint32 m_alignment = 2;
    PanelSettings m_settings;
    bool m_fullRepaint = true;
    bool m_locked = false;
};

class TPanel : public TCustomPanel
{
    PAGE_CLASS
};
