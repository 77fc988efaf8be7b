#pragma once

#include <QColor>
#include <QPalette>
#include <array>

class QFont;
class QWidget;

// The colours a control gives roles of its widget's palette (in every colour group) over the
// classic palette.
class PaletteColors
{
public:
    void set(QPalette::ColorRole role, const QColor &color);

    // The classic palette with these colours. Qt resolves a palette it is given against the
    // parent's and copies it at every change unless each role of each group is set; this one
    // has them all, and widgets asking for the same colours share one.
    QPalette palette() const;

    bool operator==(const PaletteColors &other) const = default;
    friend size_t qHash(const PaletteColors &colors, size_t seed);

private:
    std::array<QRgb, QPalette::NColorRoles> m_colors{};
    quint32 m_roles = 0;
};

// Gives w palette unless it has it already.
void setWidgetPalette(QWidget *w, const QPalette &palette);
// Sets font as w's own font unless it is that already.
void setWidgetFont(QWidget *w, const QFont &font);
