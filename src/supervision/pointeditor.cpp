/*
 * A dialog base for editing the point records of a local table. Subclasses build the form with
 * addEdit, addChoice, addCheck and addAddressGroup, each of which records a binding from a field
 * name to its widget; openTable then applies the read-only state to those widgets and shows the
 * first record, so widgets should be added before it is called. What the user types flows through
 * writeField into the table, which switches it to edit state, and a field's check runs on
 * editingFinished through leaveField. Each navigator button runs its table step and then
 * afterMove, which refills the widgets, the record label and the buttons. m_showing keeps
 * showRecord's filling of the widgets from being written back into the table.
 */
#include "supervision/pointeditor.h"

#include "core/messages.h"
#include "supervision/maskedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString PointEditor::WrongValue = QStringLiteral("Wrong Value");

PointEditor::PointEditor(QString recordTitle, QWidget *parent)
    : QDialog(parent)
    , m_recordTitle(std::move(recordTitle))
    , m_navigator(new QWidget(this))
    , m_recordLabel(new QLabel(this))
{
    auto *row = new QHBoxLayout(m_navigator);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button's caption and object name are also the name navigatorButton searches for, so
    // updateButtons relies on "Insert", "Delete" and "Post" being among them.
    const std::pair<const char *, void (PointEditor::*)()> actions[] = {
        {"First", &PointEditor::First},   {"Prior", &PointEditor::Prior},
        {"Next", &PointEditor::Next},     {"Last", &PointEditor::Last},
        {"Insert", &PointEditor::Insert}, {"Delete", &PointEditor::Delete},
        {"Post", &PointEditor::Post}};
    for (const auto &[name, action] : actions) {
        auto *button = new QPushButton(QString::fromLatin1(name), m_navigator);
        button->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter pressed in a field does not press a navigator button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, step = action] { (this->*step)(); });
        row->addWidget(button);
        m_buttons.append(button);
    }
}

PointEditor::~PointEditor() = default;

void PointEditor::openTable(const QString &path, bool readOnly)
{
    // If open throws, the path and the read-only state keep their old values.
    m_table.open(path, readOnly);
    m_path = path;
    // The read-only state is taken from the table, which may be read-only even when that was not
    // asked for.
    m_readOnly = m_table.isReadOnly();
    for (const Binding &b : std::as_const(m_edits))
        b.edit->setReadOnly(m_readOnly);
    for (const ChoiceBinding &c : std::as_const(m_choices)) {
        for (QAbstractButton *button : c.group->buttons())
            button->setEnabled(!m_readOnly);
    }
    for (const CheckBinding &c : std::as_const(m_checks))
        c.box->setEnabled(!m_readOnly);
    m_table.first();
    afterMove();
}

void PointEditor::closeTable()
{
    m_table.close();
}

QGroupBox *PointEditor::addAddressGroup(const QString &title, Check maskCheck)
{
    auto *address = new QGroupBox(title, this);
    auto *form = new QFormLayout(address);
    const auto addNumber = [&](const QString &caption, const QString &field, qint64 low,
                               qint64 high) {
        form->addRow(caption, addEdit(field, [this, field, low, high](const QString &t) {
                         // The check passes for a whole number within the range; otherwise fail
                         // shows "Wrong Value", puts the focus back and returns false. For
                         // example, a Station Address of 0 fails and 1 passes.
                         return isIntegerIn(t, low, high) || fail(field, WrongValue);
                     }));
    };
    addNumber(QStringLiteral("Group Address (Dec)"), QStringLiteral("GroupAddress"), 0, 63);
    addNumber(QStringLiteral("Station Address (Dec)"), QStringLiteral("StationAddress"), 1, 63);
    addNumber(QStringLiteral("Parameter Number (Dec)"), QStringLiteral("ParameterNumber"), 0,
              65535);
    auto *maskRow = new QHBoxLayout;
    maskRow->addWidget(addEdit(QStringLiteral("ParameterMask"), std::move(maskCheck)));
    auto *maskButton = new QPushButton(QStringLiteral("..."), address);
    maskButton->setAutoDefault(false);
    maskButton->setFixedWidth(28);
    connect(maskButton, &QPushButton::clicked, this, [this] { MaskButtonClick(); });
    maskRow->addWidget(maskButton);
    form->addRow(QStringLiteral("Parameter Mask"), maskRow);
    return address;
}

void PointEditor::reloadWhileClosed(const std::function<void()> &reloadPoints)
{
    // The path and the bookmark are taken before closing, so the table can reopen at the same
    // record once reloadPoints has run on the closed table.
    const QString path = m_table.path();
    const LocalTable::Bookmark mark = m_table.bookmark();
    closeTable();
    reloadPoints();
    try {
        openTable(path, m_readOnly);
        m_table.gotoBookmark(mark);
        refresh();
    } catch (const ETableError &e) {
        showMessage(MsgKind::Error, e.message());
    }
}

void PointEditor::MaskButtonClick()
{
    // In read-only mode the mask button does nothing.
    if (m_readOnly)
        return;
    const QString field = QStringLiteral("ParameterMask");
    QString result;
    // The mask editor starts from the field's current text, and its result is typed in as if by
    // the user, so it goes through writeField.
    if (!pointeditors::TMaskEdit::edit(this, m_table.asText(field), result))
        return;
    typeInto(field, result);
    refocus(field);
}

QString PointEditor::recordLine() const
{
    auto &table = const_cast<LocalTable &>(m_table);
    // With the table closed, the record title is followed by "0 / 0".
    if (!table.isOpen())
        return m_recordTitle + QStringLiteral("0 / 0");
    return m_recordTitle + QString::number(table.recordNumber()) + QStringLiteral(" / ") +
           QString::number(table.recordCount());
}

QPushButton *PointEditor::navigatorButton(const QString &name) const
{
    for (QPushButton *button : m_buttons) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

QLineEdit *PointEditor::edit(const QString &field) const
{
    for (const Binding &b : m_edits) {
        if (b.field == field)
            return b.edit;
    }
    return nullptr;
}

QLineEdit *PointEditor::addEdit(const QString &field, Check check)
{
    auto *lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(field);
    // The check may be empty, in which case leaveField accepts any text.
    m_edits.append({field, lineEdit, std::move(check)});
    // textEdited fires only for the user's own edits, so showRecord's setText does not write back.
    connect(lineEdit, &QLineEdit::textEdited, this,
            [this, field](const QString &text) { writeField(field, text); });
    connect(lineEdit, &QLineEdit::editingFinished, this, [this, field] { leaveField(field); });
    return lineEdit;
}

QButtonGroup *PointEditor::addChoice(const QString &field, const QStringList &captions,
                                     const QStringList &stored, QWidget *parent)
{
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], parent);
        group->addButton(button, i);
    }
    connect(group, &QButtonGroup::idClicked, this,
            [this, field, stored](int id) { writeField(field, stored.value(id)); });
    m_choices.append({field, group, stored});
    return group;
}

QCheckBox *PointEditor::addCheck(const QString &field, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(field);
    connect(box, &QCheckBox::clicked, this, [this, field](bool on) { writeField(field, on); });
    m_checks.append({field, box});
    return box;
}

void PointEditor::writeField(const QString &field, const QVariant &value)
{
    // Nothing is written while the dialog is read-only, while showRecord is filling the widgets,
    // or while the table is closed.
    if (m_readOnly || m_showing || !m_table.isOpen())
        return;
    try {
        // The first write to a browsed record puts the table into edit state.
        if (m_table.state() == LocalTable::State::Browse)
            m_table.edit();
        QVariant stored = value;
        // Numbers are typed with the locale's decimal separator.
        if (value.typeId() == QMetaType::QString) {
            const FieldType type = m_table.field(field).type;
            if (type == FieldType::Real || type == FieldType::Integer) {
                // In a locale that uses a comma, "1,5" becomes 1.5 for a Real field; an Integer
                // field keeps the typed text once it parses, and text that does not parse is
                // passed on unchanged.
                if (const auto number = realOf(value.toString()))
                    stored = type == FieldType::Real ? QVariant(*number) : value;
            }
        }
        m_table.setValue(field, stored);
    } catch (const ETableError &) {
        // A text that is no value of the field stays in the field for its check.
    }
    m_recordLabel->setText(recordLine());
}

void PointEditor::typeInto(const QString &field, const QString &text)
{
    if (QLineEdit *lineEdit = edit(field)) {
        lineEdit->setText(text);
        writeField(field, text);
    }
}

bool PointEditor::leaveField(const QString &field)
{
    for (const Binding &b : std::as_const(m_edits)) {
        if (b.field == field)
            return !b.check || b.check(b.edit->text());
    }
    return true;
}

bool PointEditor::refocus(const QString &field)
{
    if (QLineEdit *lineEdit = edit(field))
        lineEdit->setFocus();
    // Always false, so fail can return it as the result of a failed check.
    return false;
}

bool PointEditor::fail(const QString &field, const QString &message)
{
    showMessage(MsgKind::Error, message);
    return refocus(field);
}

void PointEditor::showRecord()
{
    m_showing = true;
    // When the table is closed or empty the edits are cleared, except while inserting, when the
    // new record's text is shown.
    const bool empty = !m_table.isOpen() || m_table.isEmpty();
    for (const Binding &b : std::as_const(m_edits))
        b.edit->setText(empty && m_table.state() != LocalTable::State::Insert
                            ? QString()
                            : m_table.asText(b.field));
    for (const ChoiceBinding &c : std::as_const(m_choices)) {
        const int index = int(c.stored.indexOf(m_table.asText(c.field)));
        // Exclusivity is turned off so that every button can be left unchecked when the stored
        // text is not in the list (index -1), and is then restored.
        c.group->setExclusive(false);
        for (QAbstractButton *button : c.group->buttons())
            button->setChecked(c.group->id(button) == index);
        c.group->setExclusive(true);
    }
    for (const CheckBinding &c : std::as_const(m_checks))
        c.box->setChecked(m_table.asBoolean(c.field));
    m_showing = false;
}

void PointEditor::afterMove()
{
    showRecord();
    // Only an existing record picks the mask page here; Insert calls showPageOfMask itself after
    // its step.
    if (m_table.state() != LocalTable::State::Insert && !m_table.isEmpty())
        showPageOfMask(m_table.asText(QStringLiteral("ParameterMask")));
    m_recordLabel->setText(recordLine());
    updateButtons();
}

void PointEditor::updateButtons()
{
    for (const char *name : {"Insert", "Delete", "Post"})
        navigatorButton(QString::fromLatin1(name))->setEnabled(!m_readOnly);
}

// Each navigator step shows the store's refusal (a key in use, a required field) like the
// default handler would, and stays where it was.
#define PANO_TABLE_STEP(body)                                                                      \
    try {                                                                                          \
        body;                                                                                      \
    } catch (const ETableError &e) {                                                               \
        showMessage(MsgKind::Error, e.message());                                                  \
    }                                                                                              \
    afterMove();

void PointEditor::First()
{
    PANO_TABLE_STEP(m_table.first())
}

void PointEditor::Prior()
{
    PANO_TABLE_STEP(m_table.prior())
}

void PointEditor::Next()
{
    PANO_TABLE_STEP(m_table.next())
}

void PointEditor::Last()
{
    PANO_TABLE_STEP(m_table.last())
}

void PointEditor::Insert()
{
    if (m_readOnly)
        return;
    PANO_TABLE_STEP(m_table.insert())
    showPageOfMask(m_table.asText(QStringLiteral("ParameterMask")));
}

void PointEditor::Delete()
{
    if (m_readOnly || m_table.isEmpty())
        return;
    // One click on the navigator must not take a point out of supervision unnoticed.
    if (showMessage(MsgKind::Confirmation, QStringLiteral("Delete record?"), MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    PANO_TABLE_STEP(m_table.deleteRecord())
}

void PointEditor::Post()
{
    if (m_readOnly)
        return;
    bool done = false;
    // done is set only when post does not throw, so posted runs only after a successful post,
    // following afterMove.
    PANO_TABLE_STEP(m_table.post(); done = true)
    if (done)
        posted();
}

#undef PANO_TABLE_STEP

void PointEditor::done(int result)
{
    // Closing with unposted changes posts them first; if the post is refused the table stays out
    // of Browse and the dialog stays open.
    if (!m_readOnly && m_table.isOpen() && m_table.isModified()) {
        Post();
        if (m_table.state() != LocalTable::State::Browse)
            return;
    }
    QDialog::done(result);
}

bool PointEditor::locateKey(const QVariantList &key)
{
    const QStringList fields = {QStringLiteral("GroupAddress"), QStringLiteral("StationAddress"),
                                QStringLiteral("ParameterNumber"), QStringLiteral("ParameterMask")};
    // The record is looked up by its four address fields; an empty key or no match moves to the
    // first record, and afterMove runs in both cases.
    const bool found = !key.isEmpty() && m_table.locate(fields, key);
    if (!found)
        m_table.first();
    afterMove();
    return found;
}

bool PointEditor::isIntegerIn(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    // For example " 63 " passes the range 0-63, while "64" and "6.3" fail.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok && value >= low && value <= high;
}

std::optional<double> PointEditor::realOf(const QString &text)
{
    bool ok = false;
    // The text is tried in the user's locale first and then in the C locale, so "1.5" is accepted
    // either way.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
