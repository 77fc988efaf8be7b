/*
 * Builds the log point editor on top of PointEditor: each field is an edit bound by name to a
 * table field, with a validator that either accepts the text or reports WrongValue for that field.
 * A stacked widget holds the Digital, Analogue and Heatmeter pages in the order of the Page enum,
 * so its index, the enum and PageTitles agree. setLogType hides the parameter number and mask rows
 * for heat meters. For other logs, the mask validator picks the page through showPageOfMask each
 * time a mask is accepted.
 */
#include "supervision/loggform.h"

#include "supervision/alarmaddress.h"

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

// Indices into m_pages and PageTitles; the constructor adds the pages in this order.
enum Page
{
    DigitalPage,
    AnaloguePage,
    HeatmeterPage
};

const char *const PageTitles[] = {"Digital Log", "Analogue Log", "Heatmeter Log"};

} // namespace

TLoggForm::TLoggForm(QWidget *parent)
    : PointEditor(QStringLiteral("Loggpoint = "), parent)
    , m_pages(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Log points"));
    auto *layout = new QVBoxLayout(this);

    auto *address = new QGroupBox(QStringLiteral("Log Address"), this);
    auto *grid = new QGridLayout(address);
    // Places a caption and its field on the next grid row. Rows marked parameterOnly have both
    // widgets kept in m_parameterWidgets, so setLogType can hide them together.
    const auto addRow = [&](const QString &caption, QWidget *field, bool parameterOnly) {
        const int row = grid->rowCount();
        auto *label = new QLabel(caption, address);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (parameterOnly)
            m_parameterWidgets << label << field;
    };
    addRow(QStringLiteral("Group Address (Dec)"),
           addEdit(QStringLiteral("GroupAddress"),
                   [this](const QString &t) {
                       // fail runs only when the range check fails, and its result becomes the
                       // validator's result; the numeric fields below use the same pattern.
                       return isIntegerIn(t, 0, 63) ||
                              fail(QStringLiteral("GroupAddress"), WrongValue);
                   }),
           false);
    addRow(QStringLiteral("Station Address (Dec)"),
           addEdit(QStringLiteral("StationAddress"),
                   [this](const QString &t) {
                       // Station 0 is rejected: this range starts at 1, unlike the group address.
                       return isIntegerIn(t, 1, 63) ||
                              fail(QStringLiteral("StationAddress"), WrongValue);
                   }),
           false);
    addRow(QStringLiteral("Parameter Number (Dec)"),
           addEdit(QStringLiteral("ParameterNumber"),
                   [this](const QString &t) {
                       return isIntegerIn(t, 0, 65535) ||
                              fail(QStringLiteral("ParameterNumber"), WrongValue);
                   }),
           true);
    auto *maskRow = new QWidget(address);
    auto *maskLayout = new QHBoxLayout(maskRow);
    maskLayout->setContentsMargins(0, 0, 0, 0);
    // Besides checking the text, the mask's validator switches the page on each accepted mask.
    maskLayout->addWidget(addEdit(QStringLiteral("ParameterMask"),
                                  [this](const QString &t) { return checkMask(t); }));
    auto *maskButton = new QPushButton(QStringLiteral("..."), maskRow);
    maskButton->setAutoDefault(false);
    maskButton->setFixedWidth(28);
    connect(maskButton, &QPushButton::clicked, this, [this] { MaskButtonClick(); });
    maskLayout->addWidget(maskButton);
    addRow(QStringLiteral("Parameter Mask"), maskRow, true);
    layout->addWidget(address);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Text"), addEdit(QStringLiteral("Text")));
    form->addRow(QStringLiteral("Customer Number"), addEdit(QStringLiteral("CustomerNumber")));
    layout->addLayout(form);

    auto *digital = new QGroupBox(QString::fromLatin1(PageTitles[DigitalPage]), m_pages);
    new QVBoxLayout(digital);
    auto *analogue = new QGroupBox(QString::fromLatin1(PageTitles[AnaloguePage]), m_pages);
    auto *analogueForm = new QFormLayout(analogue);
    analogueForm->addRow(
        QStringLiteral("Scale"), addEdit(QStringLiteral("Scale"), [this](const QString &t) {
            const auto v = realOf(t);
            // Zero and negative scales are rejected, as is a text realOf cannot read; 65535 itself
            // is accepted.
            return (v && *v > 0 && *v <= 65535) || fail(QStringLiteral("Scale"), WrongValue);
        }));
    analogueForm->addRow(
        QStringLiteral("Offset"), addEdit(QStringLiteral("Offset"), [this](const QString &t) {
            return isIntegerIn(t, -32000, 32000) || fail(QStringLiteral("Offset"), WrongValue);
        }));
    analogueForm->addRow(QStringLiteral("Unit"), addEdit(QStringLiteral("Unit")));
    m_signedBox = new QWidget(analogue);
    auto *signedRow = new QHBoxLayout(m_signedBox);
    signedRow->setContentsMargins(0, 0, 0, 0);
    // The Signed field stores "True" or "False". The two buttons are moved into a row of their own
    // so that hiding m_signedBox hides both.
    QButtonGroup *signedChoice =
        addChoice(QStringLiteral("Signed"), {QStringLiteral("Signed"), QStringLiteral("Unsigned")},
                  {QStringLiteral("True"), QStringLiteral("False")}, m_signedBox);
    for (QAbstractButton *button : signedChoice->buttons())
        signedRow->addWidget(button);
    analogueForm->addRow(m_signedBox);
    auto *heat = new QGroupBox(QString::fromLatin1(PageTitles[HeatmeterPage]), m_pages);
    new QVBoxLayout(heat);
    m_pages->addWidget(digital);
    m_pages->addWidget(analogue);
    m_pages->addWidget(heat);
    layout->addWidget(m_pages);

    layout->addWidget(recordLabel());
    layout->addWidget(navigator());
}

void TLoggForm::setLogType(TKvLoggType type)
{
    m_logType = type;
    // For a parameter log the page is left alone; showPageOfMask chooses it from the mask.
    const bool parameters = type != TKvLoggType::Heatmeter;
    for (QWidget *widget : std::as_const(m_parameterWidgets))
        widget->setHidden(!parameters);
    if (!parameters)
        m_pages->setCurrentIndex(HeatmeterPage);
}

QString TLoggForm::shownPage() const
{
    return QString::fromLatin1(PageTitles[m_pages->currentIndex()]);
}

bool TLoggForm::signedChoiceShown() const
{
    return !m_signedBox->isHidden();
}

bool TLoggForm::parameterFieldsShown() const
{
    // The list is never empty: the constructor always adds the parameter number row.
    return !m_parameterWidgets.constFirst()->isHidden();
}

void TLoggForm::showPageOfMask(const QString &mask)
{
    if (m_logType == TKvLoggType::Heatmeter) {
        m_pages->setCurrentIndex(HeatmeterPage);
        return;
    }
    const auto field = AlarmMask::field(mask);
    if (!field)
        return;
    // A field mask value of 0 or 1 shows Digital and any larger one shows Analogue. The Signed
    // choice appears only for 0xFFFF, so 0x00FF gives Analogue without it. A mask that yields no
    // field leaves the page as it was.
    m_pages->setCurrentIndex(field->mask <= 1 ? DigitalPage : AnaloguePage);
    m_signedBox->setHidden(field->mask != 0xFFFF);
}

bool TLoggForm::checkMask(const QString &text)
{
    // A rejected mask returns refocus's result and leaves the page unchanged.
    if (!AlarmMask::check(text))
        return refocus(QStringLiteral("ParameterMask"));
    showPageOfMask(text);
    return true;
}
