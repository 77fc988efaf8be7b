#include "toolkit/widgetpalette.h"

#include <QWidget>

void setPaletteColors(QWidget *w,
                      std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colors)
{
    const QPalette &current = w->palette();
    // A palette the widget has not been given itself follows its parent's; the colours are made
    // its own then even where they are the same.
    bool same = w->testAttribute(Qt::WA_SetPalette);
    for (auto it = colors.begin(); same && it != colors.end(); ++it) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            same = same && current.color(group, it->first) == it->second;
    }
    if (same)
        return;
    QPalette palette = current;
    for (const auto &[role, color] : colors)
        palette.setColor(role, color);
    w->setPalette(palette);
}

void setWidgetFont(QWidget *w, const QFont &font)
{
    if (w->testAttribute(Qt::WA_SetFont) && w->font() == font &&
        w->font().resolveMask() == font.resolveMask())
        return;
    w->setFont(font);
}
