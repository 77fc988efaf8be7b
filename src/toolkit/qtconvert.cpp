/*
 * Converts page colours, fonts and cursor codes into their Qt equivalents and sets up the shared
 * classic palette and the font fallbacks. toQColor is the base of the others: classicPalette fills
 * each Qt role through it. installFontSubstitutes registers fallbacks with QFont globally, so it
 * must run before fonts from toQFont are resolved for them to take effect.
 */
#include "toolkit/qtconvert.h"

#include <QFontDatabase>
#include <array>

QColor toQColor(TColor color)
{
    // The classic 3D palette for the system colours clScrollBar .. clInfoBk.
    static constexpr std::array<QRgb, 25> systemPalette{
        0xC0C0C0, // clScrollBar
        0x008080, // clBackground
        0x000080, // clActiveCaption
        0x808080, // clInactiveCaption
        0xC0C0C0, // clMenu
        0xFFFFFF, // clWindow
        0x000000, // clWindowFrame
        0x000000, // clMenuText
        0x000000, // clWindowText
        0xFFFFFF, // clCaptionText
        0xC0C0C0, // clActiveBorder
        0xC0C0C0, // clInactiveBorder
        0x808080, // clAppWorkSpace
        0x000080, // clHighlight
        0xFFFFFF, // clHighlightText
        0xC0C0C0, // clBtnFace
        0x808080, // clBtnShadow
        0x808080, // clGrayText
        0x000000, // clBtnText
        0xC0C0C0, // clInactiveCaptionText
        0xFFFFFF, // clBtnHighlight
        0x000000, // cl3DDkShadow
        0xDFDFDF, // cl3DLight
        0x000000, // clInfoText
        0xFFFFE1, // clInfoBk
    };
    // A colour with the high bit set is a system colour whose low byte indexes the palette above;
    // indices past its end fall back to black. Any other value is an explicit RGB colour stored
    // with red in the low byte: 0x000000FF, for example, gives red 255, green 0, blue 0. clNone is
    // checked first and becomes transparent.
    const auto bits = static_cast<quint32>(color);
    if (color == clNone)
        return QColor(Qt::transparent);
    if (bits & 0x80000000u) {
        const quint32 index = bits & 0xFF;
        return QColor(index < systemPalette.size() ? systemPalette[index] : 0x000000);
    }
    // 0x00BBGGRR
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QPalette classicPalette()
{
    // Built once and shared by every control (a palette is shared until it is changed).
    static const QPalette shared = [] {
        QPalette palette;
        const auto set = [&](QPalette::ColorRole role, TColor color) {
            palette.setColor(role, toQColor(color));
        };
        set(QPalette::Window, clBtnFace);
        set(QPalette::WindowText, clWindowText);
        set(QPalette::Base, clWindow);
        set(QPalette::AlternateBase, clBtnFace);
        set(QPalette::Text, clWindowText);
        set(QPalette::Button, clBtnFace);
        set(QPalette::ButtonText, clBtnText);
        set(QPalette::BrightText, clWhite);
        set(QPalette::Light, clBtnHighlight);
        set(QPalette::Midlight, cl3DLight);
        set(QPalette::Mid, clBtnShadow);
        set(QPalette::Dark, clBtnShadow);
        set(QPalette::Shadow, cl3DDkShadow);
        set(QPalette::Highlight, clHighlight);
        set(QPalette::HighlightedText, clHighlightText);
        set(QPalette::ToolTipBase, clInfoBk);
        set(QPalette::ToolTipText, clInfoText);
        set(QPalette::PlaceholderText, clGrayText);
        // Set after the active roles so that only the disabled group changes: text in disabled
        // controls turns grey whatever the normal text colour is.
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, toQColor(clGrayText));
        return palette;
    }();
    return shared;
}

QFont toQFont(const TFont &font)
{
    QFont f(font.Name());
    const qint32 height = font.Height();
    // A negative height is the exact pixel size. A positive one is scaled by four fifths with
    // integer division, e.g. 15 gives 12 and 1 gives 0, raised to 1. A height of 0 leaves Qt's
    // default size.
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height includes the internal leading of about a fifth of the cell.
        f.setPixelSize(std::max(1, height * 4 / 5));
    }
    const qint32 style = font.StyleBits();
    f.setBold(style & TFont::fsBold);
    f.setItalic(style & TFont::fsItalic);
    f.setUnderline(style & TFont::fsUnderline);
    f.setStrikeOut(style & TFont::fsStrikeOut);
    if (font.PitchValue() == TFont::fpFixed)
        f.setFixedPitch(true);
    // A font named System, in any letter case, is always bold, whatever its style bits say.
    if (font.Name().compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        f.setBold(true);
    // The classic text output neither kerns nor joins letters; without shaping, Latin text is
    // also laid out in a fraction of the time, which every changed value on a page pays.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    return f;
}

void installFontSubstitutes()
{
    // Each family below receives the same three fallbacks, tried in the listed order when the
    // named font is not installed.
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                           QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                            QStringLiteral("DejaVu Serif")};
    const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                           QStringLiteral("DejaVu Sans Mono")};
    for (const char *name : {"MS Sans Serif", "System", "Arial", "Helvetica", "MS Shell Dlg",
                             "Small Fonts", "Tahoma", "Verdana", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(name), sans);
    for (const char *name : {"Times New Roman", "MS Serif", "Times"})
        QFont::insertSubstitutions(QString::fromLatin1(name), serif);
    for (const char *name : {"Courier New", "Courier", "Fixedsys", "Terminal"})
        QFont::insertSubstitutions(QString::fromLatin1(name), mono);
}

// Codes that are not listed, including 0 and every positive value, fall back to the arrow. Several
// pairs of codes share one Qt shape.
Qt::CursorShape toCursorShape(qint32 cursor)
{
    switch (cursor) {
    case -1:
        return Qt::BlankCursor;
    case -3:
        return Qt::CrossCursor;
    case -4:
        return Qt::IBeamCursor;
    case -5:
    case -22:
        return Qt::SizeAllCursor;
    case -6:
        return Qt::SizeBDiagCursor;
    case -7:
        return Qt::SizeVerCursor;
    case -8:
        return Qt::SizeFDiagCursor;
    case -9:
        return Qt::SizeHorCursor;
    case -10:
        return Qt::UpArrowCursor;
    case -11:
    case -17:
        return Qt::WaitCursor;
    case -12:
    case -16:
        return Qt::DragMoveCursor;
    case -13:
    case -18:
        return Qt::ForbiddenCursor;
    case -14:
        return Qt::SplitHCursor;
    case -15:
        return Qt::SplitVCursor;
    case -19:
        return Qt::BusyCursor;
    case -20:
        return Qt::WhatsThisCursor;
    case -21:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}
