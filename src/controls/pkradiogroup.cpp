/*
 * Binds a radio group to a parameter field through a TRadioParam. Display shows the silent colour
 * or selects the item whose Values line equals the field, and Write turns the selected item back
 * into the field. m_updating is true from construction until Loaded runs on a running page. It is
 * set again while selectSourceValue sets the index, and Write does nothing while it is set.
 */
#include "controls/pkradiogroup.h"

#include "bus/bindingproperties.h"
#include "controls/addresshint.h"
#include "controls/handlerguard.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "toolkit/publish.h"

const ClassInfo &TPKRadioGroup::staticClassInfo()
{
    using C = TPKRadioGroup;
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKCustomRadioGroup> b("TPKRadioGroup");
        b.object("Values", &C::Values);
        b.color("SilentColor", &C::SilentColor, &C::SetSilentColor);
        publishEach(b, {"Align", "Caption", "Color", "Columns", "Ctl3D", "Font", "ItemIndex",
                        "Items", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                        "ShowHint", "TabOrder", "TabStop", "Visible"});
        bindingProperties(b, &C::m_bound)
            .parameterAddress()
            .paramMaskStr()
            .mainAddress()
            .mainMemType();
        return b.build();
    }();
    return info;
}

TPKRadioGroup::TPKRadioGroup()
    : m_values(std::make_unique<TStrings>())
{
    m_bound.onChange([this] { Display(); });
    m_bound.onUpdate([this] { Write(); });
    SetShowHint(true);
}

TPKRadioGroup::~TPKRadioGroup() = default;

std::optional<qint32> TPKRadioGroup::itemValue(qint32 index) const
{
    // Also covers an index of -1, when no item is selected.
    if (index < 0 || index >= m_values->Count())
        return std::nullopt;
    qint32 value = 0;
    if (!tryStrToInt(m_values->lines().at(index), value))
        return std::nullopt;
    return value;
}

void TPKRadioGroup::Loaded()
{
    TPKCustomRadioGroup::Loaded();
    // Writes start only when runState reports the page running.
    if (runState().pageRunning)
        m_updating = false;
    AddressHint::prepare(*this, source());
    m_normalColor = Color();
}

void TPKRadioGroup::Display()
{
    if (AddressHint::take(*this, source()))
        return;
    // While the module is silent only the colour changes, and the selection stays.
    if (m_bound->ErrorFlag() != 0) {
        SetColor(m_silentColor);
        return;
    }
    SetColor(m_normalColor);
    selectSourceValue();
}

void TPKRadioGroup::selectSourceValue()
{
    qint32 value = m_bound->GetValue();
    m_updating = true;
    if (!m_bound->GetParamMaskStr().isEmpty())
        value = m_bound->Mask()->Extract(value);
    qint32 index = -1;
    const qint32 count = static_cast<qint32>(buttons().size());
    // The first matching item wins. Items past the Values lines never match, and no match leaves
    // index at -1.
    for (qint32 i = 0; i < count && index < 0; ++i) {
        if (itemValue(i) == value)
            index = i;
    }
    SetItemIndex(index);
    m_updating = false;
}

void TPKRadioGroup::Write()
{
    if (m_updating)
        return;
    const std::optional<qint32> value = itemValue(ItemIndex());
    if (!value) {
        // An item without a value writes nothing; the selection goes back to the module's.
        if (m_bound->ErrorFlag() == 0)
            selectSourceValue();
        return;
    }
    const TParamMask &mask = *m_bound->Mask();
    // A value the field cannot hold would be cut to it: a different value than the item says.
    if (*value < 0 || *value > mask.MaxValue()) {
        if (m_bound->ErrorFlag() == 0)
            selectSourceValue();
        throw Exception(*value < 0 ? QStringLiteral("Value below min value")
                                   : QStringLiteral("Value above max value"));
    }
    m_bound->SetValue((mask.Position(*value) | mask.ClearField(m_bound->Value())) & 0xFFFF);
}

void TPKRadioGroup::Click()
{
    runGuarded([this] {
        // Write comes first, so a refused item skips the page's OnClick.
        Write();
        TPKCustomRadioGroup::Click();
    });
}
