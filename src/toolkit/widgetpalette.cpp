#include "toolkit/widgetpalette.h"

#include "toolkit/qtconvert.h"

#include <QHash>
#include <QWidget>

void PaletteColors::set(QPalette::ColorRole role, const QColor &color)
{
    m_colors[role] = color.rgba();
    m_roles |= 1u << role;
}

size_t qHash(const PaletteColors &colors, size_t seed)
{
    return qHashRange(colors.m_colors.cbegin(), colors.m_colors.cend(),
                      qHash(colors.m_roles, seed));
}

QPalette PaletteColors::palette() const
{
    // A page has a handful of colour combinations; one that changes colours without end (a
    // value shown in ever new colours) starts the cache again now and then.
    static QHash<PaletteColors, QPalette> made;
    if (const auto it = made.constFind(*this); it != made.cend())
        return it.value();
    if (made.size() >= 256)
        made.clear();
    QPalette palette = classicPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (m_roles & (1u << role))
            palette.setColor(QPalette::ColorRole(role), QColor::fromRgba(m_colors[role]));
    }
    // The roles the classic palette leaves open keep the application's colours they have.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(group, r, palette.brush(group, r));
        }
    }
    made.insert(*this, palette);
    return palette;
}

void setWidgetPalette(QWidget *w, const QPalette &palette)
{
    if (w->testAttribute(Qt::WA_SetPalette) && w->palette().isCopyOf(palette))
        return;
    w->setPalette(palette);
}

void setWidgetFont(QWidget *w, const QFont &font)
{
    if (w->testAttribute(Qt::WA_SetFont) && w->font() == font &&
        w->font().resolveMask() == font.resolveMask())
        return;
    w->setFont(font);
}
