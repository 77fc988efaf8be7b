/*
 * Builds the timer point editor on PointEditor's field helpers: the address group, text and mode,
 * nine day tabs of three windows whose edit names come from column, and a read-only status pair.
 * The constructor registers the form as the timer status view; the destructor withdraws it only if
 * it is still registered, so a newer form's registration survives. Each time edit validates
 * through checkTimes over the visible tab, and a post reloads the schedule components of the
 * running page.
 */
#include "supervision/timerform.h"

#include "core/messages.h"
#include "supervision/alarmaddress.h"
#include "supervision/pktimer.h"
#include "supervision/pointeditors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tab captions indexed by day type minus one, in the order of the schedule point's days: Sunday to
// Saturday, then the two special types.
const char *const DayTabs[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Type1", "Type2"};

// Builds an edit name from a prefix, day type and window: column("On", 2, 3) is "OnD2T3", the on
// time of window 3 on the "Mon" tab.
QString column(const char *kind, int day, int window)
{
    return QStringLiteral("%1D%2T%3").arg(QLatin1String(kind)).arg(day).arg(window);
}

// Exactly five characters, an hour below 24 before and a minute below 60 after the third.
bool isTimeText(const QString &text)
{
    if (text.size() != 5)
        return false;
    bool hoursOk = false, minutesOk = false;
    // The middle character is not checked, so "08h30" passes as well as "08:30".
    const int hours = text.left(2).toInt(&hoursOk, 10);
    const int minutes = text.mid(3, 2).toInt(&minutesOk, 10);
    return hoursOk && minutesOk && hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60;
}

} // namespace

TTimerForm::TTimerForm(QWidget *parent)
    : PointEditor(QStringLiteral("Timerpoint = "), parent)
    , m_tabs(new QTabWidget(this))
    , m_statusOn(new QRadioButton(QStringLiteral("On"), this))
    , m_statusOff(new QRadioButton(QStringLiteral("Off"), this))
{
    setWindowTitle(QStringLiteral("Timer points"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(addAddressGroup(QStringLiteral("Timer Address"),
                                      [this](const QString &t) { return checkMask(t); }));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Text"), addEdit(QStringLiteral("TimerText")));
    auto *modeRow = new QWidget(this);
    auto *modeLayout = new QHBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    const QStringList modes = {QStringLiteral("Timer"), QStringLiteral("On"),
                               QStringLiteral("Off")};
    for (QAbstractButton *button :
         addChoice(QStringLiteral("TimerMode"), modes, modes, modeRow)->buttons())
        modeLayout->addWidget(button);
    modeLayout->addStretch();
    form->addRow(QStringLiteral("Timer Mode"), modeRow);
    layout->addLayout(form);

    // Nine tabs, one per day type, each a grid of three rows: label, Active box, on edit, off
    // edit.
    for (int day = 1; day <= 9; ++day) {
        auto *page = new QWidget(m_tabs);
        auto *grid = new QGridLayout(page);
        grid->addWidget(new QLabel(QStringLiteral("On"), page), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Off"), page), 0, 3);
        for (int window = 1; window <= 3; ++window) {
            grid->addWidget(new QLabel(QStringLiteral("Time %1").arg(window), page), window, 0);
            grid->addWidget(addCheck(column("Active", day, window), QStringLiteral("Active"), page),
                            window, 1);
            // Every time edit checks the whole visible tab, so a wrong text in another window of
            // the same tab also fails this edit's check.
            QLineEdit *on = addEdit(column("On", day, window),
                                    [this](const QString &) { return checkTimes(); });
            QLineEdit *off = addEdit(column("Off", day, window),
                                     [this](const QString &) { return checkTimes(); });
            on->setParent(page);
            off->setParent(page);
            grid->addWidget(on, window, 2);
            grid->addWidget(off, window, 3);
        }
        m_tabs->addTab(page, QString::fromLatin1(DayTabs[day - 1]));
    }
    layout->addWidget(m_tabs);

    auto *status = new QGroupBox(QStringLiteral("Timer Status"), this);
    auto *statusRow = new QHBoxLayout(status);
    m_statusOn->setParent(status);
    m_statusOff->setParent(status);
    // Set by the evaluation, not by the operator.
    m_statusOn->setEnabled(false);
    m_statusOff->setEnabled(false);
    statusRow->addWidget(m_statusOn);
    statusRow->addWidget(m_statusOff);
    statusRow->addStretch();
    layout->addWidget(status);

    layout->addWidget(recordLabel());
    layout->addWidget(navigator());
    setTimerStatusView(this);
}

TTimerForm::~TTimerForm()
{
    if (timerStatusView() == this)
        setTimerStatusView(nullptr);
}

QString TTimerForm::timerStatus() const
{
    if (m_statusOn->isChecked())
        return QStringLiteral("On");
    if (m_statusOff->isChecked())
        return QStringLiteral("Off");
    return {};
}

bool TTimerForm::checkTimes()
{
    const int day = m_tabs->currentIndex() + 1;
    // Checks in the order on 1, off 1, on 2, off 2, on 3, off 3 and stops at the first wrong text,
    // returning what fail gives for it.
    for (int window = 1; window <= 3; ++window) {
        const QString on = column("On", day, window);
        if (!isTimeText(edit(on)->text()))
            return fail(on, QStringLiteral("Wrong Onvalue"));
        const QString off = column("Off", day, window);
        if (!isTimeText(edit(off)->text()))
            return fail(off, QStringLiteral("Wrong Offvalue"));
    }
    return true;
}

// Both failures return refocus's result for the ParameterMask edit; the mask passes only when its
// field's mask is 1.
bool TTimerForm::checkMask(const QString &text)
{
    if (!AlarmMask::check(text))
        return refocus(QStringLiteral("ParameterMask"));
    const auto field = AlarmMask::field(text);
    // A valid mask of more or fewer bits than one only gets the focus back.
    if (!field || field->mask != 1)
        return refocus(QStringLiteral("ParameterMask"));
    return true;
}

void TTimerForm::posted()
{
    // Each schedule component on the running page rereads its timer points, so it uses the posted
    // records; the work is handed to reloadWhileClosed.
    reloadWhileClosed([] {
        for (TPKTimer *component : PointEditors::runningPageComponents<TPKTimer>())
            component->ReloadTimerPoints();
    });
}

bool TTimerForm::showsPoint(quint16 group, quint16 station, quint16 parameter,
                            const QString &mask) const
{
    // table() is not const, hence the cast; a closed or empty table shows no point.
    auto &t = const_cast<TTimerForm *>(this)->table();
    if (!t.isOpen() || t.isEmpty())
        return false;
    // Only the current record is compared, and the mask as text, so "0001" and "1" are different
    // points.
    return t.asInteger(QStringLiteral("GroupAddress")) == group &&
           t.asInteger(QStringLiteral("StationAddress")) == station &&
           t.asInteger(QStringLiteral("ParameterNumber")) == parameter &&
           t.asText(QStringLiteral("ParameterMask")) == mask;
}

// Both radio buttons sit in the status group box and exclude each other, so checking one clears
// the other; neither is checked before the first call.
void TTimerForm::setTimerStatus(bool on)
{
    (on ? m_statusOn : m_statusOff)->setChecked(true);
}
