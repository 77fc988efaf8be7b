/*
 * Publishes TPKText's properties and gives its source the defaults: numbered, parameter 256, text
 * type mtText, read and write. transfer hands the field's text to the source. keyPressEvent keeps
 * m_altDown so that the first character after Alt is appended to the end.
 */
#include "controls/textcontrol.h"

#include "toolkit/publish.h"

#include <QKeyEvent>

const ClassInfo &TPKText::staticClassInfo()
{
    using C = TPKText;
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKModuleEdit> b("TPKText");
        publishEach(b, {"KivoBus", "StationAddress", "GroupAddress", "MainAddress"});
        b.boolean("Numbered", &C::Numbered, &C::SetNumbered, true);
        b.publish("SilentColor");
        publishEach(b, {"Caption", "Color", "Ctl3D", "Enabled", "Font"});
        publishParentColorToVisible(b);
        b.integer("ParameterNr", &C::ParameterNr, &C::SetParameterNr);
        b.enumeration("TextType", textTypeEnum(), &C::TextType, &C::SetTextType);
        b.enumeration("CommType", commTypeEnum(), &C::CommType, &C::SetCommType, ctReadWrite);
        return b.build();
    }();
    return info;
}

TPKText::TPKText()
    : TPKModuleEdit(std::make_unique<TKivoText>())
{
    SetNumbered(true);
    SetParameterNr(256);
    SetTextType(mtText);
    SetCommType(ctReadWrite);
}

void TPKText::transfer()
{
    source().TransferText(Text());
}

void TPKText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Alt) {
        m_altDown = true;
        // The Alt key itself still goes to the edit.
        TPKModuleEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Only a printable character is appended.
    const bool character = !typed.isEmpty() && typed.at(0).isPrint();
    if (m_altDown && character) {
        // Characters composed while Alt is held go to the end, wherever the cursor stands.
        m_altDown = false;
        SetText(Text() + typed);
        // Accepted without the base handler, so the character is not also inserted at the cursor.
        event->accept();
        return;
    }
    // Only the key right after Alt goes to the end; a modifier held with Alt belongs to it.
    const int key = event->key();
    // Any other key ends the Alt state, for example an arrow key between Alt and the character.
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Meta &&
        key != Qt::Key_AltGr)
        m_altDown = false;
    TPKModuleEdit::keyPressEvent(event);
}
