#pragma once

#include "bus/boundsource.h"
#include "bus/modulesource.h"
#include "toolkit/shapes.h"

// Where a text of textSize starts when it is centred in a control of controlSize, halves
// rounded down as the classic canvas does.
QPoint centredTextOrigin(const QSize &controlSize, const QSize &textSize);

// A shape that tells whether a module answers: filled in SilentColor while it is silent (only
// while a page runs), in NotSilentColor otherwise, with a text of the module centred on it.
// Double click asks the module for its identification at once.
class TPKModuleShape : public TShape
{
    PAGE_CLASS

public:
    ~TPKModuleShape() override;

    TKivoModule &source() const { return m_bound.source(); }

    // A changed own address; the next poll looks for the module there.
    void SetStationAddress(quint16 station) { m_bound->SetStationAddress(station); }
    void SetGroupAddress(quint16 group) { m_bound->SetGroupAddress(group); }
    TColor SilentColor() const { return m_silentColor; }
    // Also the colour of the text drawn on the shape.
    void SetSilentColor(TColor color);
    TColor NotSilentColor() const { return m_notSilentColor; }
    void SetNotSilentColor(TColor color);
    TColor NormalColor() const { return m_normalColor; }

    // The fill for the module's present state.
    TColor fillColor() const;
    // The text drawn on the shape now; empty for none.
    virtual QString shapeText() const = 0;

    void Loaded() override;

protected:
    TPKModuleShape();

    virtual QFont textFont() const;
    virtual QColor textColor() const;

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void sourceChanged();
    void updateBrush();

    TBoundSource<TKivoModule> m_bound{this};
    TColor m_silentColor = clRed;
    TColor m_notSilentColor = clGreen;
    TColor m_normalColor = clWindow;
    TColor m_textColor = clBlack;
};

// The module's presence with the first three characters of its identification.
class TPKSilentModule : public TPKModuleShape
{
    PAGE_CLASS

public:
    static constexpr int ShownCharacters = 3;

    TPKSilentModule();

    QString shapeText() const override;
};

// The module's identification (its first 16 characters), or SilentString while it is silent,
// in the control's font.
class TPKVersion : public TPKModuleShape
{
    PAGE_CLASS

public:
    static constexpr int ShownCharacters = 16;

    TPKVersion();

    QString SilentString() const { return m_silentString; }
    void SetSilentString(const QString &text);

    QString shapeText() const override;

protected:
    QColor textColor() const override;

private:
    QString m_silentString = QStringLiteral("Module is Silent");
};
