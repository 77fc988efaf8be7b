#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <utility>

class QFont;
class QWidget;

// Qt copies a widget's whole palette (and resolves it against its parent's) on every change, and
// a page of thousands of controls sets the colours and font of each several times while it is
// read. These leave a widget alone that has what it is given already.

// Gives w's palette the colours of the roles in every colour group.
void setPaletteColors(QWidget *w,
                      std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colors);
// Sets font as w's own font.
void setWidgetFont(QWidget *w, const QFont &font);
