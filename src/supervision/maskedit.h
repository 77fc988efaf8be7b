#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;

// The toolkit's masked edit control of the pages is a TMaskEdit too; the namespace keeps the two
// classes apart for the linker.
namespace pointeditors {

// The mask dialog of the point editors ("Property Editor: ParamMaskStr"): a 16-bit mask as
// sixteen bit boxes, labelled 15 down to 0, and its four hex digits.
class TMaskEdit : public QDialog
{
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    // Shows text: characters that are no hex digits read as "0", one to three characters get
    // zeros in front, an empty text is "0000". Marks the dialog unchanged.
    void setMaskText(const QString &text);
    // The operator clicks bit box bit.
    void clickBit(int bit);
    // Whether a box was clicked since setMaskText.
    bool changed() const { return m_changed; }
    // The mask of the ticked boxes as four upper-case hex digits, empty for "0000".
    QString result() const { return m_result; }
    QString shownText() const;
    bool isBitTicked(int bit) const;

    // Opens the dialog on text modally; true and the result when a box was clicked.
    static bool edit(QWidget *parent, const QString &text, QString &result);

private:
    void boxesChanged();

    QList<QCheckBox *> m_boxes;
    QLineEdit *m_line;
    bool m_changed = false;
    bool m_setting = false;
    QString m_result;
};

} // namespace pointeditors
