#include "controls/moduleedit.h"

#include "bus/kivobus.h"

#include <QKeyEvent>
#include <QMouseEvent>

const ClassInfo &TPKModuleEdit::staticClassInfo()
{
    using C = TPKModuleEdit;
    static const ClassInfo info =
        ClassBuilder<C, TCustomEdit>("TPKModuleEdit")
            .unpublished()
            .component("KivoBus", &C::KivoBus, &C::SetKivoBus)
            .integer("StationAddress", &C::StationAddress, &C::SetStationAddress, 1)
            .integer("GroupAddress", &C::GroupAddress, &C::SetGroupAddress, 0)
            .boolean("MainAddress", &C::MainAddress, &C::SetMainAddress, false)
            .color("SilentColor", &C::SilentColor, &C::SetSilentColor)
            .build();
    return info;
}

TPKModuleEdit::TPKModuleEdit(std::unique_ptr<TKivoModuleSourceBase> source)
    : m_source(std::move(source))
{
    SetShowHint(true);
    m_link.SetControl(this);
    m_link.SetSource(m_source.get());
    m_link.OnChange = [this](TDataLink *) { sourceChanged(); };
}

TPKModuleEdit::~TPKModuleEdit() = default;

void TPKModuleEdit::Loaded()
{
    TCustomEdit::Loaded();
    m_source->prepareForControl(Hint());
    m_normalColor = Color();
}

void TPKModuleEdit::sourceChanged()
{
    if (const std::optional<QString> address = m_source->takeAddressText()) {
        SetHint(*address);
        return;
    }
    if (transferError() != 0) {
        SetColor(m_silentColor);
    } else {
        // A request that went through clears the failure colour even when it brought no text.
        const QString text = sourceText();
        if (!text.isEmpty())
            SetText(text);
        SetColor(m_normalColor);
    }
    update();
}

void TPKModuleEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        transfer();
        sourceChanged();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        TCustomEdit::keyPressEvent(event);
        return;
    }
}

void TPKModuleEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    TCustomEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    transfer();
    sourceChanged();
}
