/*
 * Implements the shared base of module-bound edit fields. The constructor takes ownership of the
 * subclass's source and sends its change reports to sourceChanged. Double click and Enter call
 * transfer and then sourceChanged directly, so the field is updated right after the request as
 * well as on each later report.
 */
#include "controls/moduleedit.h"

#include "bus/bindingproperties.h"
#include "controls/addresshint.h"

#include <QKeyEvent>
#include <QMouseEvent>

const ClassInfo &TPKModuleEdit::staticClassInfo()
{
    using C = TPKModuleEdit;
    static const ClassInfo info = [] {
        ClassBuilder<C, TCustomEdit> b("TPKModuleEdit");
        b.unpublished();
        bindingProperties(b, &C::m_bound).kivoBus().stationAddress().groupAddress().mainAddress();
        b.color("SilentColor", &C::SilentColor, &C::SetSilentColor);
        return b.build();
    }();
    return info;
}

TPKModuleEdit::TPKModuleEdit(std::unique_ptr<TKivoModuleSourceBase> source)
    : m_bound(this, std::move(source))
{
    SetShowHint(true);
    m_bound.onChange([this] { sourceChanged(); });
}

TPKModuleEdit::~TPKModuleEdit() = default;

void TPKModuleEdit::Loaded()
{
    TCustomEdit::Loaded();
    m_bound->prepareForControl(Hint());
    // This colour is what a successful request restores after a failure has shown SilentColor.
    m_normalColor = Color();
}

void TPKModuleEdit::sourceChanged()
{
    if (AddressHint::take(*this, m_bound.source()))
        return;
    // A failure only recolours the field, so the last good text stays visible.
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
    // Escape is taken here so that the base edit never acts on it.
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
    // The base handler runs for every button; only the left one starts a transfer.
    if (event->button() != Qt::LeftButton)
        return;
    transfer();
    sourceChanged();
}
