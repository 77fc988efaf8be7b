#include "controls/pkradiogroup.h"

#include "bus/kivobus.h"
#include "controls/addresshint.h"
#include "controls/boundproperties.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "toolkit/publish.h"

#include <QMouseEvent>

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
        addressProperties(b);
        b.string("ParamMaskStr", &C::ParamMaskStr, &C::SetParamMaskStr);
        mainAddressProperties(b);
        return b.build();
    }();
    return info;
}

TPKRadioGroup::TPKRadioGroup()
    : m_source(std::make_unique<TRadioParam>())
    , m_values(std::make_unique<TStrings>())
{
    m_link.SetControl(this);
    m_link.SetSource(m_source.get());
    m_link.OnChange = [this](TDataLink *) { Display(); };
    m_link.OnUpdate = [this](TDataLink *) { Write(); };
    SetShowHint(true);
}

TPKRadioGroup::~TPKRadioGroup()
{
    m_link.SetSource(nullptr);
    m_source->SetKivoBus(nullptr);
}

TKivoBus *TPKRadioGroup::KivoBus() const
{
    return m_source->KivoBus();
}

void TPKRadioGroup::SetKivoBus(TKivoBus *bus)
{
    m_source->SetKivoBus(bus);
}

std::optional<qint32> TPKRadioGroup::itemValue(qint32 index) const
{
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
    if (runState().pageRunning)
        m_updating = false;
    AddressHint::prepare(*this, *m_source);
    m_normalColor = Color();
    m_source->SetActualGroup(m_source->GroupAddress());
    m_source->SetActualStation(m_source->StationAddress());
    m_source->StoreValue(0);
}

void TPKRadioGroup::Display()
{
    if (AddressHint::take(*this, *m_source))
        return;
    if (m_source->ErrorFlag() != 0) {
        SetColor(m_silentColor);
        return;
    }
    SetColor(m_normalColor);
    selectSourceValue();
}

void TPKRadioGroup::selectSourceValue()
{
    qint32 value = m_source->GetValue();
    m_updating = true;
    if (!ParamMaskStr().isEmpty())
        value = m_source->Mask()->Extract(value);
    qint32 index = -1;
    const qint32 count = static_cast<qint32>(buttons().size());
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
        if (m_source->ErrorFlag() == 0)
            selectSourceValue();
        return;
    }
    const TParamMask &mask = *m_source->Mask();
    m_source->SetValue((mask.Position(*value) | mask.ClearField(m_source->Value())) & 0xFFFF);
}

void TPKRadioGroup::Click()
{
    Write();
    TPKCustomRadioGroup::Click();
}

void TPKRadioGroup::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        TPKCustomRadioGroup::mousePressEvent(event);
        return;
    }
    AddressHint::showMemoryText(*this, *m_source);
    event->accept();
}

void TPKRadioGroup::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        TPKCustomRadioGroup::mouseReleaseEvent(event);
        return;
    }
    AddressHint::restoreAddress(*m_source);
    event->accept();
}

void TPKRadioGroup::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button belongs to the memory texts.
    event->accept();
}
