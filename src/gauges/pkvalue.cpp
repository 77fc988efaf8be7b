/*
 * Publishes TPKValue's properties and implements its setup, layout and painting. The constructor
 * gives every part its defaults and wires the binding's callbacks. layout() measures the texts,
 * resizes the control to fit and stores the box geometry and fonts. paintAll() and paintValue()
 * read that geometry and those fonts, so layout has to run before any painting. paintValue()
 * records what it drew, and valueChanged() compares against that record to repaint only the value
 * text area, and only when something differs.
 */
#include "gauges/pkvalue.h"

#include "gauges/gaugepaint.h"
#include "toolkit/publish.h"

#include <QPainter>

using namespace Gauges;

namespace {

// Each name sits at the position of the Option enumerator with the same name, indexes 0 to 4.
const EnumInfo &valueOptionEnum()
{
    static const EnumInfo info{"TValueOption",
                               {"opBevelInner", "opBevelOuter", "opName1", "opName2", "opUnit"}};
    return info;
}

} // namespace

const ClassInfo &TPKValue::staticClassInfo()
{
    using C = TPKValue;
    // The lambda runs once, on the first call, and every later call returns the same built
    // ClassInfo.
    static const ClassInfo info = [] {
        ClassBuilder<C, TGaAnalogGControl1> b("TPKValue");
        b.publish("Font");
        b.object("FontValue", &C::FontValue);
        b.object("BevelInner", &C::BevelInner);
        b.object("BevelOuter", &C::BevelOuter);
        b.object("BevelValue", &C::BevelValue);
        b.set("Options", valueOptionEnum(), &C::Options, &C::SetOptions);
        instrumentAddress(bindingProperties(b, &C::m_bound), false);
        bindingMapping(b, &C::binding, true);
        bindingColors(b, &C::binding, true);
        b.publishNoDefault("ShowHint");
        b.publish("Visible");
        return b.build();
    }();
    return info;
}

TPKValue::TPKValue()
    : m_fontValue(std::make_unique<TFont>())
    , m_bevelInner(std::make_unique<TPKBevel>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
    , m_bevelValue(std::make_unique<TPKBevel>())
    , m_binding(std::make_unique<InstrumentBinding>(*this, m_bound, *SignalSettings()))
    , m_options(bit(opName1) | bit(opName2) | bit(opUnit))
{
    // This 63 by 46 size only holds until layout(), which replaces it with the size computed from
    // the content.
    SetBounds(Left(), Top(), 63, 46);
    m_fontValue->SetName(QStringLiteral("System"));
    m_fontValue->SetSize(10);
    m_fontValue->SetColor(clLime);
    m_bevelInner->SetStyle(bsLowered);
    m_bevelInner->SetSpacing(5);
    m_bevelInner->SetWidth(2);
    m_bevelInner->SetBevelLine(blInner);
    m_bevelOuter->SetSpacing(5);
    m_bevelOuter->SetWidth(2);
    m_bevelOuter->SetBevelLine(blOuter);
    m_bevelValue->SetStyle(bsLowered);
    m_bevelValue->SetWidth(2);
    m_bevelValue->SetColor(clBlack);
    m_bevelValue->SetSpacing(0);
    SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    m_binding->limits = true;
    m_binding->SetMaxColor(clBlack);
    m_binding->SetMinColor(clBlack);
    // Values the binding delivers go through SetValue, which leads to valueChanged() and its
    // partial repaint.
    m_binding->showValue = [this](float value) { SetValue(value); };
    m_binding->setColor = [this](TColor color) {
        // An equal colour is skipped, so SetColor runs only on a real change.
        if (color != m_bevelValue->Color())
            m_bevelValue->SetColor(color);
    };
    SetShowHint(true);
    SetDigitalValue(50);
    // The change hooks are attached after the defaults above. Because of that, those setters run
    // while no hook exists yet.
    for (TPKBevel *bevel : {m_bevelInner.get(), m_bevelOuter.get(), m_bevelValue.get()})
        bevel->OnChange = [this] { settingsChanged(); };
    m_fontValue->onChange = [this] { settingsChanged(); };
    ready();
}

TPKValue::~TPKValue() = default;

void TPKValue::SetOptions(qint64 options)
{
    m_options = options;
    settingsChanged();
}

void TPKValue::Loaded()
{
    TGaAnalogGControl1::Loaded();
    // The base class loads first. The binding then starts from the value bevel's loaded colour.
    m_binding->loaded(m_bevelValue->Color());
}

void TPKValue::layout()
{
    m_namesFont = GaugePaint::font(*Font());
    m_valueFont = GaugePaint::font(*m_fontValue);
    m_texts.name1 = GaugePaint::textSize(m_namesFont, SignalSettings()->Name1());
    m_texts.name2 = GaugePaint::textSize(m_namesFont, SignalSettings()->Name2());
    // The box is sized for the widest part of the value format, so the control keeps its size as
    // the value changes.
    m_texts.value = GaugePaint::textSize(m_valueFont, SignalSettings()->widestFormatPart());
    // When the unit is hidden it is measured as 0 by 0, so the layout gives it no room.
    m_texts.unit = has(opUnit) ? GaugePaint::textSize(m_valueFont, SignalSettings()->ValueUnit())
                               : QSize(0, 0);
    Parts parts;
    parts.bevelOuter = has(opBevelOuter);
    parts.bevelInner = has(opBevelInner);
    parts.name1 = has(opName1);
    parts.name2 = has(opName2);
    parts.unit = has(opUnit);
    const BevelSpace outer{m_bevelOuter->inset(), m_bevelOuter->Spacing()};
    const BevelSpace inner{m_bevelInner->inset(), m_bevelInner->Spacing()};
    const BevelSpace value{m_bevelValue->inset(), m_bevelValue->Spacing()};
    // The same size feeds both SetBounds and the geometry, so the drawn boxes match the control's
    // new bounds.
    const QSize size = valueDisplaySize(m_texts, outer, inner, value, parts);
    SetBounds(Left(), Top(), size.width(), size.height());
    m_geometry = valueDisplayGeometry(size, m_texts, outer, inner, value, parts);
}

void TPKValue::paintAll(QPainter &painter)
{
    const BoxGeometry &g = m_geometry;
    // The draw order runs outer bevel, names, inner bevel, value box, unit, value text. Each later
    // piece is painted over the earlier ones.
    if (has(opBevelOuter)) {
        QRect r = g.outerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    }
    const QColor nameColor = GaugePaint::color(Font()->Color());
    if (has(opName2))
        GaugePaint::drawText(painter, g.name2, SignalSettings()->Name2(), m_namesFont, nameColor);
    if (has(opName1))
        GaugePaint::drawText(painter, g.name1, SignalSettings()->Name1(), m_namesFont, nameColor);
    if (has(opBevelInner)) {
        QRect r = g.innerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelInner);
    }
    QRect box = g.valueBox;
    GaugePaint::flatBevel(painter, box, *m_bevelValue);
    if (has(opUnit)) {
        GaugePaint::drawText(painter, g.unit, SignalSettings()->ValueUnit(), m_valueFont,
                             nameColor);
    }
    paintValue(painter);
}

void TPKValue::paintValue(QPainter &painter)
{
    // These two fields record what is on screen; valueChanged() compares against them.
    m_shownText = ValueText();
    m_shownColor = m_bevelValue->Color();
    GaugePaint::valueText(painter, m_geometry.textArea, m_shownText, m_valueFont,
                          GaugePaint::color(m_fontValue->Color()), GaugePaint::color(m_shownColor));
}

void TPKValue::valueChanged()
{
    // For example, if the text is still "42" and the bevel colour is unchanged, nothing is
    // repainted.
    if (ValueText() == m_shownText && m_bevelValue->Color() == m_shownColor)
        return;
    // Only the value text area is repainted. The names, bevels and unit drawn by paintAll() are
    // left as they are.
    paintPart(m_geometry.textArea, [this](QPainter &painter) { paintValue(painter); });
}
