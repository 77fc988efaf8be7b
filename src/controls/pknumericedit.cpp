/*
 * Runs the entry cycle shared by the 16- and 32-bit edits. The bound source's change report calls
 * Display, and its update request calls Write. Display shows nothing while m_editing is set, which
 * holds from construction until Loaded. A typed change calls startEditing, Enter or leaving the
 * field calls Commit, and Escape calls Escape. The subclasses supply the conversion, fieldMax and
 * the field kind the picture mask is built with.
 */
#include "controls/pknumericedit.h"

#include "bus/bindingproperties.h"
#include "controls/addresshint.h"
#include "controls/handlerguard.h"
#include "controls/picturemask.h"

#include <QKeyEvent>

using namespace NumericEdit;

const ClassInfo &TPKNumericEdit::staticClassInfo()
{
    using C = TPKNumericEdit;
    static const ClassInfo info = [] {
        ClassBuilder<C, TPictureField> b("TPKNumericEdit");
        b.unpublished();
        bindingProperties(b, &C::m_bound)
            .parameterAddress()
            .paramMaskStr()
            .mainAddress()
            .mainMemType();
        b.color("SilentColor", &C::SilentColor, &C::SetSilentColor);
        b.enumeration("NumericType", numericTypeEnum(), &C::NumericType, &C::SetNumericType);
        b.floating("Scale", &C::Scale, &C::SetScale);
        b.integer("Decimals", &C::Decimals, &C::SetDecimals, 0);
        b.integer("Offset", &C::Offset, &C::SetOffset, 0);
        return b.build();
    }();
    return info;
}

TPKNumericEdit::TPKNumericEdit(std::unique_ptr<TKivoParamBase> source, bool wide)
    : m_bound(this, std::move(source))
    , m_wide(wide)
{
    m_bound.onChange([this] { Display(); });
    m_bound.onUpdate([this] { Write(); });
    SetShowHint(true);
}

TPKNumericEdit::~TPKNumericEdit() = default;

void TPKNumericEdit::SetNumericType(qint32 type)
{
    // The same type returns early, so the picture mask is not rebuilt.
    if (type == m_numericType)
        return;
    m_numericType = type;
    setFieldKind(fieldKindFor(format()));
    rebuildPictureMask();
}

void TPKNumericEdit::SetScale(float scale)
{
    // checkScale may throw before the assignment, so a refused scale keeps the old one.
    checkScale(scale);
    m_scale = scale;
}

void TPKNumericEdit::SetDecimals(qint32 decimals)
{
    m_decimals = quint16(decimals);
    rebuildPictureMask();
}

void TPKNumericEdit::rebuildPictureMask()
{
    setPictureMask(buildPictureMask(format(), fieldMax(), m_decimals, m_wide));
}

void TPKNumericEdit::Loaded()
{
    TPictureField::Loaded();
    AddressHint::prepare(*this, source());
    setFieldKind(fieldKindFor(format()));
    // Taken after loading, so NormalColor is the colour the page set.
    m_normalColor = Color();
    adjustHeight();
    rebuildPictureMask();
    // Editing ends only here at load, which lets Display show values from now on.
    m_editing = false;
}

void TPKNumericEdit::Display()
{
    if (AddressHint::take(*this, source()))
        return;
    if (m_editing)
        return;
    showSourceValue();
}

void TPKNumericEdit::startEditing()
{
    if (m_editing)
        return;
    setInverted(true);
    m_editing = true;
}

void TPKNumericEdit::Commit()
{
    // A commit without a change writes nothing, for example when the focus leaves an untouched
    // field.
    if (!m_editing)
        return;
    setInverted(false);
    // Cleared before Write, so a refused entry, which throws, still leaves the edit out of editing
    // and showing the value Write put back.
    m_editing = false;
    Write();
    if (hasFocus())
        selectAll();
}

void TPKNumericEdit::Escape()
{
    if (!m_editing)
        return;
    setInverted(false);
    m_editing = false;
    showSourceValue();
}

void TPKNumericEdit::selectAllWhenFocused()
{
    // Queued, so the text is selected after the current event has been handled.
    if (hasFocus())
        QMetaObject::invokeMethod(this, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void TPKNumericEdit::fieldEdited()
{
    startEditing();
}

void TPKNumericEdit::fieldExit()
{
    runGuarded([this] { Commit(); });
}

void TPKNumericEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runGuarded([this] { Commit(); });
        event->accept();
        return;
    case Qt::Key_Escape:
        Escape();
        event->accept();
        return;
    default:
        break;
    }
    // Other keys go to the subclass first, and then to the picture field.
    if (handleKey(event)) {
        event->accept();
        return;
    }
    TPictureField::keyPressEvent(event);
}

void TPKNumericEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    TPictureField::mouseDoubleClickEvent(event);
    m_bound->ReadNow();
}
