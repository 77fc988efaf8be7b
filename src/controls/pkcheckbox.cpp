/*
 * A check box bound to a 16-bit parameter. The link's change calls Display, which reads the value
 * and takes the masked bit. It sets the checked state with m_updating raised, so that no write
 * follows. Clicks and the link's update call Write, which merges the bit into the parameter's
 * current word unless m_updating is set. Both end in applyState, which picks caption and colour
 * from the state. It falls back to the caption and colour recorded at Loaded.
 */
#include "controls/pkcheckbox.h"

#include "bus/bindingproperties.h"
#include "controls/addresshint.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "toolkit/publish.h"
#include "toolkit/toolkitenums.h"

#include <bit>

const ClassInfo &TPKCheckbox::staticClassInfo()
{
    using C = TPKCheckbox;
    static const ClassInfo info = [] {
        ClassBuilder<C, TCustomCheckBox> b("TPKCheckbox");
        const auto bound = bindingProperties(b, &C::m_bound);
        bound.parameterAddress();
        b.string("ParamMaskStr", &C::ParamMaskStr, &C::SetParamMaskStr);
        bound.mainAddress().mainMemType();
        b.color("SilentColor", &C::SilentColor, &C::SetSilentColor);
        b.color("ActiveColor", &C::ActiveColor, &C::SetActiveColor);
        b.color("PassiveColor", &C::PassiveColor, &C::SetPassiveColor);
        b.string("ActiveCaption", &C::ActiveCaption, &C::SetActiveCaption);
        b.string("PassiveCaption", &C::PassiveCaption, &C::SetPassiveCaption);
        publishEach(b, {"Alignment", "Caption", "Color", "Ctl3D", "Enabled", "Font"});
        publishParentColorToVisible(b);
        return b.build();
    }();
    return info;
}

TPKCheckbox::TPKCheckbox()
{
    // The default mask is set straight on the bound source, without SetParamMaskStr's check.
    m_bound->SetParamMaskStr(QStringLiteral("0001"));
    m_bound.onChange([this] { Display(); });
    m_bound.onUpdate([this] { Write(); });
    SetParentColor(false);
    SetShowHint(true);
}

TPKCheckbox::~TPKCheckbox() = default;

bool TPKCheckbox::isSingleBitMask(const QString &text)
{
    // "x010" becomes "0010", that is 0x10, one bit, and is accepted. "0011" (3) and lower-case
    // "000a" are rejected.
    QString digits = text.left(TParamMask::MaxTextLength);
    digits.replace(u'X', u'0').replace(u'x', u'0');
    if (digits.size() != 4)
        return false;
    const bool upperHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    });
    if (!upperHex)
        return false;
    // has_single_bit is false for 0, so "0000" is rejected too.
    return std::has_single_bit(digits.toUInt(nullptr, 16));
}

void TPKCheckbox::SetParamMaskStr(const QString &text)
{
    if (!isSingleBitMask(text))
        throw Exception(QStringLiteral("Wrong ParamMaskStr"));
    m_bound->SetParamMaskStr(text);
}

void TPKCheckbox::Loaded()
{
    TCustomCheckBox::Loaded();
    // m_updating starts true. If the page is not running at load it stays set, so the next Write
    // writes nothing and only clears it.
    if (runState().pageRunning)
        m_updating = false;
    AddressHint::prepare(*this, source());
    // The colour and caption as read from the page are the fallbacks applyState uses.
    m_normalColor = Color();
    m_designCaption = Caption();
}

void TPKCheckbox::Display()
{
    if (AddressHint::take(*this, source()))
        return;
    qint32 value = m_bound->GetValue();
    m_updating = true;
    // With the module's error flag set, the checked state is left as it was.
    if (m_bound->ErrorFlag() == 0) {
        if (!ParamMaskStr().isEmpty())
            value = m_bound->Mask()->Extract(value);
        SetChecked(value != 0);
    }
    m_updating = false;
    applyState();
}

void TPKCheckbox::Write()
{
    if (!m_updating) {
        const qint32 bit = Checked() ? 1 : 0;
        qint32 word = bit;
        if (!ParamMaskStr().isEmpty()) {
            const TParamMask &mask = *m_bound->Mask();
            // The bit as Position places it is or-ed with the current value as ClearField leaves
            // it, and the result is cut to 16 bits.
            word = (mask.Position(bit) | mask.ClearField(m_bound->Value())) & 0xFFFF;
        }
        m_bound->SetValue(word);
    }
    // Cleared in both branches, so a raised flag suppresses one write only.
    m_updating = false;
    applyState();
}

void TPKCheckbox::Click()
{
    // The parameter is written before the base Click runs, so whatever that click triggers follows
    // the write.
    Write();
    TCustomCheckBox::Click();
}

void TPKCheckbox::applyState()
{
    // The caption is not changed while the module does not answer.
    if (m_bound->ErrorFlag() != 0) {
        SetColor(m_silentColor);
        return;
    }
    const bool checked = Checked();
    const QString &caption = checked ? m_activeCaption : m_passiveCaption;
    SetCaption(caption.isEmpty() ? m_designCaption : caption);
    const TColor color = checked ? m_activeColor : m_passiveColor;
    // Equal active and passive colours mean no state colour, and the colour recorded at Loaded
    // returns.
    SetColor(m_activeColor == m_passiveColor ? m_normalColor : color);
}
