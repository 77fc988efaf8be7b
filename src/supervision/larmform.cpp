/*
 * The alarm point editor. PointEditor's helpers addEdit and addChoice create the field widgets,
 * each field with a check that returns true or reports WrongValue through fail. The mask check
 * picks one of three stacked pages, silent, digital or analogue, from the mask's field and shows
 * the Signed choice only for a whole-word mask. While it exists the form is the alarm status view:
 * the alarm evaluation asks showsPoint and reports through setAlarmStatus. A post makes every
 * alarm component of the running page reload its points.
 */
#include "supervision/larmform.h"

#include "core/messages.h"
#include "supervision/alarmaddress.h"
#include "supervision/browser.h"
#include "supervision/pointeditors.h"
#include "supervision/revuzav.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The order matches PageTitles and the order in which the pages are added to m_pages, so the
// stack's current index also indexes the titles.
enum Page
{
    DigitalPage,
    AnaloguePage,
    SilentPage
};

const char *const PageTitles[] = {"Digital Alarm", "Analogue Alarm", "Silent Module Alarm"};

// The group's buttons are moved into a row widget of their own. The stretch after them keeps the
// buttons to the left.
QWidget *choiceRow(QButtonGroup *group, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QAbstractButton *button : group->buttons()) {
        button->setParent(row);
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QPushButton *ellipsis(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    // Not auto-default, so it never takes over the Enter key from the form's default button.
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    return button;
}

} // namespace

TLarmForm::TLarmForm(QWidget *parent)
    : PointEditor(QStringLiteral("Alarmpoint = "), parent)
    , m_pages(new QStackedWidget(this))
    , m_signedBox(nullptr)
    , m_lamp(new QLabel(this))
    , m_statusLabel(new QLabel(this))
    , m_statusValue(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Alarm points"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(addAddressGroup(QStringLiteral("Alarm Address"),
                                      [this](const QString &t) { return checkMask(t); }));

    // The pages chosen by the mask's width.
    auto *digital = new QGroupBox(QString::fromLatin1(PageTitles[DigitalPage]), m_pages);
    auto *digitalLayout = new QVBoxLayout(digital);
    digitalLayout->addWidget(
        choiceRow(addChoice(QStringLiteral("AlarmState"),
                            {QStringLiteral("To True"), QStringLiteral("To False")},
                            {QStringLiteral("To True"), QStringLiteral("To False")}, digital),
                  digital));
    auto *analogue = new QGroupBox(QString::fromLatin1(PageTitles[AnaloguePage]), m_pages);
    auto *analogueForm = new QFormLayout(analogue);
    analogueForm->addRow(
        QStringLiteral("Scale"), addEdit(QStringLiteral("Scale"), [this](const QString &t) {
            const auto v = realOf(t);
            // Scale must be above 0 and at most 65535: "0" fails and "0.5" passes.
            return (v && *v > 0 && *v <= 65535) || fail(QStringLiteral("Scale"), WrongValue);
        }));
    analogueForm->addRow(
        QStringLiteral("Offset"), addEdit(QStringLiteral("Offset"), [this](const QString &t) {
            return isIntegerIn(t, -32000, 32000) || fail(QStringLiteral("Offset"), WrongValue);
        }));
    analogueForm->addRow(QStringLiteral("Max"),
                         addEdit(QStringLiteral("Max"), [this](const QString &t) {
                             // Max and Min are checked against the range the mask, scale and
                             // offset can reach; see checkLimit.
                             return checkLimit(QStringLiteral("Max"), t);
                         }));
    analogueForm->addRow(QStringLiteral("Min"),
                         addEdit(QStringLiteral("Min"), [this](const QString &t) {
                             return checkLimit(QStringLiteral("Min"), t);
                         }));
    analogueForm->addRow(
        QStringLiteral("Deadband"), addEdit(QStringLiteral("DeadBand"), [this](const QString &t) {
            const auto v = realOf(t);
            // The dead band lies between 0 and 65535.
            return (v && *v >= 0 && *v <= 65535) || fail(QStringLiteral("DeadBand"), WrongValue);
        }));
    // Kept so that showPageOfMask can hide it for every mask but the whole word.
    m_signedBox = choiceRow(addChoice(QStringLiteral("Signed"),
                                      {QStringLiteral("Signed"), QStringLiteral("Unsigned")},
                                      {QStringLiteral("True"), QStringLiteral("False")}, analogue),
                            analogue);
    analogueForm->addRow(m_signedBox);
    auto *silent = new QGroupBox(QString::fromLatin1(PageTitles[SilentPage]), m_pages);
    new QVBoxLayout(silent);
    m_pages->addWidget(digital);
    m_pages->addWidget(analogue);
    m_pages->addWidget(silent);
    layout->addWidget(m_pages);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Alarm Text"), addEdit(QStringLiteral("AlarmText")));
    form->addRow(QStringLiteral("Timedelay (Sec)"),
                 addEdit(QStringLiteral("TimeDelay"), [this](const QString &t) {
                     return isIntegerIn(t, 0, 65535) ||
                            fail(QStringLiteral("TimeDelay"), WrongValue);
                 }));
    form->addRow(QStringLiteral("Alarm Type"),
                 choiceRow(addChoice(QStringLiteral("AlarmType"),
                                     {QStringLiteral("No Alarm"), QStringLiteral("A-Alarm"),
                                      QStringLiteral("B-Alarm")},
                                     {QStringLiteral("No Alarm"), QStringLiteral("A-Alarm"),
                                      QStringLiteral("B-Alarm")},
                                     this),
                           this));
    // Command and ActionCommand each get an edit and a "..." button that opens the command
    // browser.
    for (const auto &[field, caption] :
         {std::pair{QStringLiteral("Command"), QStringLiteral("Alarm Command")},
          std::pair{QStringLiteral("ActionCommand"), QStringLiteral("Action Message Command")}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(addEdit(field));
        QPushButton *button = ellipsis(this);
        connect(button, &QPushButton::clicked, this,
                [this, name = field] { CommandButtonClick(name); });
        row->addWidget(button);
        form->addRow(caption, row);
    }
    layout->addLayout(form);

    auto *status = new QGroupBox(QStringLiteral("Alarm Status"), this);
    auto *statusRow = new QHBoxLayout(status);
    m_lamp->setFixedSize(16, 16);
    m_statusValue->setReadOnly(true);
    statusRow->addWidget(m_lamp);
    statusRow->addWidget(m_statusLabel);
    statusRow->addWidget(m_statusValue);
    layout->addWidget(status);

    layout->addWidget(recordLabel());
    layout->addWidget(navigator());
    // From here on the alarm evaluation reports to this form. The destructor clears the
    // registration only while it still points here, so it never unregisters a newer form.
    setAlarmStatusView(this);
}

TLarmForm::~TLarmForm()
{
    if (alarmStatusView() == this)
        setAlarmStatusView(nullptr);
}

QString TLarmForm::shownPage() const
{
    return QString::fromLatin1(PageTitles[m_pages->currentIndex()]);
}

bool TLarmForm::signedChoiceShown() const
{
    // isHidden rather than isVisible, so the answer holds while the analogue page or the whole
    // form is not on screen.
    return !m_signedBox->isHidden();
}

QString TLarmForm::statusText() const
{
    return m_statusLabel->text();
}

QString TLarmForm::statusValue() const
{
    return m_statusValue->text();
}

// An unreadable mask leaves the page as it was. A field mask of 0 selects the silent page and 1
// the digital page. Anything wider selects the analogue page, which shows Signed only for 0xFFFF.
void TLarmForm::showPageOfMask(const QString &mask)
{
    const auto field = AlarmMask::field(mask);
    if (!field)
        return;
    m_pages->setCurrentIndex(field->mask == 0   ? SilentPage
                             : field->mask == 1 ? DigitalPage
                                                : AnaloguePage);
    m_signedBox->setHidden(field->mask != 0xFFFF);
}

bool TLarmForm::checkMask(const QString &text)
{
    // A bad mask is answered by refocus on ParameterMask, whose result becomes the check's result.
    if (!AlarmMask::check(text))
        return refocus(QStringLiteral("ParameterMask"));
    // A good mask switches the page at once, while the record is still being edited.
    showPageOfMask(text);
    return true;
}

bool TLarmForm::checkLimit(const QString &field, const QString &text)
{
    const auto value = realOf(text);
    const auto mask = AlarmMask::field(table().asText(QStringLiteral("ParameterMask")));
    if (!value || !mask)
        return fail(field, WrongValue);
    const double scale = table().asReal(QStringLiteral("Scale"));
    const double offset = double(table().asInteger(QStringLiteral("Offset")));
    double upper, lower;
    if (mask->mask == 0xFFFF && table().asBoolean(QStringLiteral("Signed"))) {
        upper = scale * 32767 + offset;
        lower = scale * -32768 + offset;
    } else {
        upper = scale * mask->mask + offset;
        lower = offset;
    }
    if (*value > upper || *value < lower)
        return fail(field, WrongValue);
    return true;
}

// After a post, every alarm component of the running page reloads its points, so the alarm
// evaluation works from the posted record.
void TLarmForm::posted()
{
    reloadWhileClosed([] {
        for (TREVUzav *component : PointEditors::runningPageComponents<TREVUzav>())
            component->ReloadAlarmPoints();
    });
}

void TLarmForm::CommandButtonClick(const QString &field)
{
    if (isReadOnly())
        return;
    // An unchanged choice leaves the record untouched, so no edit is started.
    const QString before = table().asText(field);
    const QString chosen = TBrowser::chooseCommand(this, before);
    if (chosen == before)
        return;
    typeInto(field, chosen);
    refocus(field);
}

bool TLarmForm::showsPoint(quint16 group, quint16 station, quint16 parameter,
                           const QString &mask) const
{
    // table() is not const, and reading the table may load its records.
    auto &t = const_cast<TLarmForm *>(this)->table();
    // A closed or empty table matches no point.
    if (!t.isOpen() || t.isEmpty())
        return false;
    return t.asInteger(QStringLiteral("GroupAddress")) == group &&
           t.asInteger(QStringLiteral("StationAddress")) == station &&
           t.asInteger(QStringLiteral("ParameterNumber")) == parameter &&
           t.asText(QStringLiteral("ParameterMask")) == mask;
}

void TLarmForm::setAlarmStatus(bool active, const QString &valueText)
{
    m_statusValue->setText(valueText);
    m_statusLabel->setText(active ? QStringLiteral("Alarm") : QStringLiteral("No Alarm"));
    // On a 16 by 16 label, a radius of 8 draws the lamp as a circle: red while in alarm, lime
    // otherwise.
    m_lamp->setStyleSheet(active ? QStringLiteral("background: red; border-radius: 8px")
                                 : QStringLiteral("background: lime; border-radius: 8px"));
}
