/*
 * Shows a 16-bit mask as sixteen check boxes and a read-only line with its hex digits. setMaskText
 * loads the boxes without counting as a change, and each later toggle rewrites the line and the
 * result. edit runs the whole dialog modally and reports whether anything was clicked.
 */
#include "supervision/maskedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pointeditors {

TMaskEdit::TMaskEdit(QWidget *parent)
    : QDialog(parent)
    , m_line(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Property Editor: ParamMaskStr"));
    auto *layout = new QGridLayout(this);
    // m_boxes is indexed by bit number, not by column.
    for (int bit = 0; bit < 16; ++bit)
        m_boxes.append(new QCheckBox(QString::number(bit), this));
    for (int column = 0; column < 16; ++column) {
        // Bit 15 on the left.
        QCheckBox *box = m_boxes[15 - column];
        layout->addWidget(box, 0, column);
        connect(box, &QCheckBox::toggled, this, [this] { boxesChanged(); });
    }
    layout->addWidget(new QLabel(QStringLiteral("ParamMask:"), this), 1, 0, 1, 3);
    m_line->setReadOnly(true);
    layout->addWidget(m_line, 1, 3, 1, 4);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    // Escape closes a dialog with reject(): closing any way returns the same.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 1, 13, 1, 3);
}

void TMaskEdit::setMaskText(const QString &text)
{
    QString digits;
    for (QChar c : text)
        digits += std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x') ? c : u'0';
    if (digits.size() < 4)
        digits = QString(4 - digits.size(), u'0') + digits;
    // m_setting keeps the toggles below from reaching boxesChanged, so loading a mask never marks
    // the dialog changed.
    m_setting = true;
    bool ok = false;
    // Only the last four digits set the boxes, though the line shows all of them.
    const uint value = digits.right(4).toUInt(&ok, 16);
    for (int bit = 0; bit < 16; ++bit)
        m_boxes[bit]->setChecked(ok && (value >> bit) & 1u);
    m_setting = false;
    m_line->setText(digits);
    m_result = digits.compare(QLatin1String("0000")) == 0 ? QString() : digits;
    m_changed = false;
}

void TMaskEdit::clickBit(int bit)
{
    if (bit >= 0 && bit < 16)
        m_boxes[bit]->click();
}

void TMaskEdit::boxesChanged()
{
    if (m_setting)
        return;
    uint value = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if (m_boxes[bit]->isChecked())
            value |= 1u << bit;
    }
    // Bits 0 and 15 ticked give "8001"; with no box ticked the line reads "0000" and the result is
    // empty.
    const QString text = QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    m_line->setText(text);
    m_result = value == 0 ? QString() : text;
    m_changed = true;
}

QString TMaskEdit::shownText() const
{
    return m_line->text();
}

bool TMaskEdit::isBitTicked(int bit) const
{
    return bit >= 0 && bit < 16 && m_boxes[bit]->isChecked();
}

bool TMaskEdit::edit(QWidget *parent, const QString &text, QString &result)
{
    TMaskEdit dialog(parent);
    dialog.setMaskText(text);
    dialog.exec();
    // result is written even when nothing was clicked; callers go by the return value.
    result = dialog.result();
    return dialog.changed();
}

} // namespace pointeditors
