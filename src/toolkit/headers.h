#pragma once

#include "page/collection.h"
#include "page/strings.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

// Header bars: the header control with its sections collection, and the older header whose
// sections are a string list.

// The rectangles of sections of widths side by side from the left edge, all of height.
QList<QRect> headerSectionRects(const QList<int> &widths, int height);

enum THeaderSectionStyle
{
    hsText,
    hsOwnerDraw
};
const EnumInfo &headerSectionStyleEnum();

class THeaderSection : public TCollectionItem
{
    PAGE_CLASS

public:
    bool AllowClick() const { return m_allowClick; }
    void SetAllowClick(bool v) { m_allowClick = v; }
    qint32 Alignment() const { return m_alignment; }
    void SetAlignment(qint32 v);
    qint32 MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(qint32 v);
    qint32 MinWidth() const { return m_minWidth; }
    void SetMinWidth(qint32 v);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v);
    QString Text() const { return m_text; }
    void SetText(const QString &text);
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 v);

private:
    bool m_allowClick = true;
    qint32 m_alignment = 0;
    qint32 m_maxWidth = 10000;
    qint32 m_minWidth = 0;
    qint32 m_style = hsText;
    QString m_text;
    qint32 m_width = 50;
};

// Paints raised header sections with their texts.
void paintHeaderSections(QPainter &painter, const QList<QRect> &rects, const QStringList &texts,
                         const QList<qint32> &alignments, const QRect &bar);

class THeaderControl : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    THeaderControl();
    ~THeaderControl() override;

    TCollection *Sections() const { return m_sections.get(); }
    THeaderSection *section(int index) const;
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool v) { m_hotTrack = v; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<TCollection> m_sections;
    bool m_hotTrack = false;
};

class THeader : public TWidgetControl<QWidget, TWinControl>
{
    PAGE_CLASS

public:
    THeader();
    ~THeader() override;

    bool AllowResize() const { return m_allowResize; }
    void SetAllowResize(bool v) { m_allowResize = v; }
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 v);
    TStrings *Sections() const { return m_sections.get(); }
    // A section is as wide as its text and some room; the last one takes what is left.
    QList<int> sectionWidths() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_allowResize = true;
    qint32 m_borderStyle = 1;
    std::unique_ptr<TStrings> m_sections;
};
