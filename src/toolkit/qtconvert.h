#pragma once

#include "page/colors.h"
#include "page/font.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// Page colours, fonts and cursors as Qt sees them.

// System colours take the classic desktop palette, so pages look as they were designed.
QColor toQColor(TColor color);

// The classic desktop colours in Qt's roles: button face windows, white edit fields, navy
// selection, grey text of disabled controls.
QPalette classicPalette();

// Font names of the designer's machine map to fonts installed here (see installFontSubstitutes).
QFont toQFont(const TFont &font);

// Maps "MS Sans Serif", "System", "Arial", "Times New Roman", "Courier New" and their
// relatives onto installed fonts. Called once at start-up.
void installFontSubstitutes();

Qt::CursorShape toCursorShape(qint32 cursor);
