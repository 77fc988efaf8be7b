#pragma once

#include "supervision/localtable.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the three point editors share: one keyed local table shown one record at a time, a
// record navigator (First, Prior, Next, Last, Insert, Delete, Post) with the record line above
// it, and fields bound by name to the table's columns. A field is checked when the operator
// leaves it: a failure shows its message and gives the focus back, and the value stays in the
// record. A read-only editor changes nothing: the table is opened read-only.
class PointEditor : public QDialog
{
public:
    // recordTitle: "Alarmpoint = ", "Loggpoint = " or "Timerpoint = ".
    PointEditor(QString recordTitle, QWidget *parent = nullptr);
    ~PointEditor() override;

    // Opens the table; throws ETableError.
    void openTable(const QString &path, bool readOnly);
    void closeTable();
    LocalTable &table() { return m_table; }
    bool isReadOnly() const { return m_readOnly; }

    // "Alarmpoint = 2 / 5".
    QString recordLine() const;

    // The navigator.
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert();
    void Delete();
    void Post();
    QPushButton *navigatorButton(const QString &name) const;

    // The field editor of a column; nullptr when there is none.
    QLineEdit *edit(const QString &field) const;
    // Runs the check that leaving the field runs; false after its message.
    bool leaveField(const QString &field);
    // The operator types text into a field.
    void typeInto(const QString &field, const QString &text);

    // Moves to the record whose key fields equal key; false (first record) when none does.
    bool locateKey(const QVariantList &key);

    // The "..." button of the "ParameterMask" field: the mask dialog on the field's text.
    void MaskButtonClick();

    // A changed record is posted when the editor closes, as moving to another record posts it;
    // one the table refuses keeps the editor open.
    void done(int result) override;

protected:
    using Check = std::function<bool(const QString &text)>;

    QLineEdit *addEdit(const QString &field, Check check = {});
    // A choice of texts stored in field; captions and stored texts in the same order.
    QButtonGroup *addChoice(const QString &field, const QStringList &captions,
                            const QStringList &stored, QWidget *parent);
    QCheckBox *addCheck(const QString &field, const QString &caption, QWidget *parent);
    // The address of a point: group, station and parameter number with their range checks, and
    // the mask with its "..." button.
    QGroupBox *addAddressGroup(const QString &title, Check maskCheck);
    QWidget *navigator() const { return m_navigator; }
    QLabel *recordLabel() const { return m_recordLabel; }

    // Shows the current record again, after the cursor has moved by other means.
    void refresh() { afterMove(); }
    // Writes a field of the current record, putting it into edit mode first.
    void writeField(const QString &field, const QVariant &value);
    // Shows message in an error box and gives the focus back to field's editor.
    bool fail(const QString &field, const QString &message);
    bool refocus(const QString &field);

    // Shows the current record in every field; subclasses show their pages after it.
    virtual void showRecord();
    // Shows the page of fields that a mask of this width asks for: after the table has changed
    // records (navigation, delete, post) and for a new record with its new-record values.
    virtual void showPageOfMask(const QString &) {}
    // After a post: the alarm and schedule editors reload the running page's points.
    virtual void posted() {}
    // Closes the table while reloadPoints has the running page read it again, then shows the
    // same record again; a table that cannot be opened again is reported.
    void reloadWhileClosed(const std::function<void()> &reloadPoints);

    // The message of a field whose text is not one of its values.
    static const QString WrongValue;

    // The range checks the editors share.
    static bool isIntegerIn(const QString &text, qint64 low, qint64 high);
    static std::optional<double> realOf(const QString &text);

private:
    struct Binding
    {
        QString field;
        QLineEdit *edit = nullptr;
        Check check;
    };
    struct ChoiceBinding
    {
        QString field;
        QButtonGroup *group = nullptr;
        QStringList stored;
    };
    struct CheckBinding
    {
        QString field;
        QCheckBox *box = nullptr;
    };

    void afterMove();
    void updateButtons();

    QString m_recordTitle;
    LocalTable m_table;
    QString m_path;
    bool m_readOnly = true;
    bool m_showing = false;
    QList<Binding> m_edits;
    QList<ChoiceBinding> m_choices;
    QList<CheckBinding> m_checks;
    QWidget *m_navigator = nullptr;
    QLabel *m_recordLabel = nullptr;
    QList<QPushButton *> m_buttons;
};
