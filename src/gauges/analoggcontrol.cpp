/*
 * Implements the base of the window-less instruments. It owns the signal, sector and min/max
 * settings and builds an AnalogValue model on them. It turns the model's callbacks into named page
 * events, fired on the topmost owner. Values come in through SetValue or SetDigitalValue, which
 * store the value and run the model. Settings changes raise OnSettingsChange and lay the control
 * out again, but only after ready() has been called and while the page is not loading. The picture
 * is cached, composed by paintAll and patched by paintPart. The four numbered subclasses only
 * choose a publishing mode, and the fourth also publishes SectorSettings.
 */
#include "gauges/analoggcontrol.h"

#include "gauges/drawing.h"
#include "gauges/gaugepaint.h"
#include "gauges/instrumentbinding.h"
#include "toolkit/publish.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The widest format part is measured in a default font, once there are fonts.
void installFormatMeasure()
{
    // The initialiser of a function-local static runs once, on the first construction of any
    // instrument, so the measure is installed when fonts can exist rather than at program start.
    static const bool installed = [] {
        TSignalSettings::setFormatMeasure(
            [](const QString &text) { return QFontMetrics(QFont()).horizontalAdvance(text); });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

const ClassInfo &TGaAnalogGControl::staticClassInfo()
{
    using C = TGaAnalogGControl;
    // SectorSettings is registered after unpublished(), so the base does not publish it; only
    // TGaAnalogGControl4 publishes it by name.
    static const ClassInfo info = [] {
        ClassBuilder<C, TGraphicControl> b("TGaAnalogGControl");
        b.object("SignalSettings", &C::SignalSettings);
        publishEach(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseUp", "OnStartDrag"});
        b.event("OnMinMaxChange");
        b.event("OnOverflow");
        b.event("OnSectorChange");
        b.event("OnSettingsChange");
        b.event("OnValueChange");
        b.unpublished();
        b.object("SectorSettings", &C::SectorSettings);
        return b.build();
    }();
    return info;
}

// Members are initialised in declaration order, so the three settings objects exist before m_model
// takes references to them.
TGaAnalogGControl::TGaAnalogGControl(TSignalSettings::Publishing publishing)
    : m_signal(std::make_unique<TSignalSettings>(publishing))
    , m_sectors(std::make_unique<TSectorSettings>())
    , m_minMax(std::make_unique<TMinMax>())
    , m_model(*m_signal, *m_sectors, *m_minMax)
    , m_flashColor1(Gauges::FirstFlashColor)
    , m_flashColor2(Gauges::SecondFlashColor)
{
    installFormatMeasure();
    // Keeps the current position and gives a default size of 50 by 50.
    SetBounds(Left(), Top(), 50, 50);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetSize(8);
    SetParentFont(false);
    // Every settings change goes through settingsChanged, which does nothing until ready() has
    // run.
    m_signal->OnChange = [this] { settingsChanged(); };
    m_sectors->OnChange = [this] { settingsChanged(); };
    // The hook runs before the page event. The unclamped per-mille is copied into a local because
    // fireWith takes its arguments by non-const reference.
    m_model.events.overflow = [this](int permille) {
        overflowHook(permille);
        qint32 ppt = permille;
        fireWith("OnOverflow", ppt);
    };
    // The sector number becomes three flags; entering sector 2 fires (false, true, false, true).
    m_model.events.sectorChange = [this](int sector, bool enter) {
        bool sector1 = sector == 1;
        bool sector2 = sector == 2;
        bool sector3 = sector == 3;
        fireWith("OnSectorChange", sector1, sector2, sector3, enter);
    };
    m_model.events.minMaxChange = [this] { fireEvent("OnMinMaxChange"); };
    m_model.events.valueChange = [this] { fireEvent("OnValueChange"); };
}

// An empty method name means the page bound no handler to the event. Otherwise the call goes
// through the class info of the top of the owner chain, passing this control first and then the
// arguments.
template<class... Args> void TGaAnalogGControl::fireWith(const char *event, Args &...args)
{
    const QByteArray method = eventMethod(event);
    if (method.isEmpty())
        return;
    TComponent *root = this;
    while (root->Owner())
        root = root->Owner();
    root->classInfo().invokeMethod(root, method, this, args...);
}

TGaAnalogGControl::~TGaAnalogGControl()
{
    FlashUnregister(this);
}

// Sets the flag first so that the following settingsChanged actually raises OnSettingsChange and
// does the first layout.
void TGaAnalogGControl::ready()
{
    m_ready = true;
    settingsChanged();
}

void TGaAnalogGControl::SetValue(float x)
{
    if (m_model.setValue(x))
        runModel();
}

void TGaAnalogGControl::SetDigitalValue(qint16 d)
{
    if (m_model.setDigitalValue(d))
        runModel();
}

// The model always runs, so its state is current even before ready(); instruments are only told to
// redraw after ready().
void TGaAnalogGControl::runModel()
{
    m_model.update();
    if (m_ready)
        valueChanged();
}

void TGaAnalogGControl::settingsChanged()
{
    if (!m_ready)
        return;
    fireEvent("OnSettingsChange");
    relayout();
}

// m_inLayout stops a layout that changes settings from starting another layout inside itself.
// Texts are refreshed first so the layout measures current texts, and invalidate afterwards makes
// the next paint compose the whole picture.
void TGaAnalogGControl::relayout()
{
    if (!m_ready || isLoading() || m_inLayout)
        return;
    m_inLayout = true;
    m_model.refreshTexts();
    layout();
    m_inLayout = false;
    invalidate();
}

void TGaAnalogGControl::Loaded()
{
    TGraphicControl::Loaded();
    // The starting digital position read in the page's range: the mid-range reading shown
    // until the first value arrives (also while the module stays silent), and a first value
    // that happens to equal the constructor's reading still runs the model.
    if (m_model.rederiveValue())
        m_model.update();
    // Settings changes during loading were skipped by relayout, so the control is laid out here
    // once.
    relayout();
}

void TGaAnalogGControl::applyFont()
{
    TGraphicControl::applyFont();
    settingsChanged();
}

// A new size needs new measurements, so the control is laid out again.
void TGaAnalogGControl::widgetResized()
{
    relayout();
}

// Drops the composed picture and schedules a repaint, which composes it anew through picture().
void TGaAnalogGControl::invalidate()
{
    m_picture.invalidate();
    update();
}

const QImage &TGaAnalogGControl::picture()
{
    // m_picture composes the image at the current size with paintAll when a full paint is due,
    // otherwise it returns the cached image.
    return m_picture.get(size(), [this](QPainter &painter) { paintAll(painter); });
}

void TGaAnalogGControl::paintPart(const QRect &area, const std::function<void(QPainter &)> &draw)
{
    // When the picture could be patched, only the given area is repainted; otherwise the whole
    // control is repainted, which composes the full picture.
    update(m_picture.paint(draw) ? area : rect());
}

void TGaAnalogGControl::paintEvent(QPaintEvent *event)
{
    const QImage &image = picture();
    QPainter painter(this);
    // Copies only the exposed region from the cached image.
    painter.drawImage(event->rect(), image, event->rect());
}

void TGaAnalogGControl::mousePressEvent(QMouseEvent *event)
{
    // Only the right button of a bound instrument is taken; any other press, or a control without
    // a binding, goes to the default handling.
    InstrumentBinding *binding = instrumentBinding();
    if (binding && event->button() == Qt::RightButton) {
        binding->rightButtonDown();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TGaAnalogGControl::mouseReleaseEvent(QMouseEvent *event)
{
    InstrumentBinding *binding = instrumentBinding();
    if (binding && event->button() == Qt::RightButton) {
        binding->rightButtonUp();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TGaAnalogGControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double click belongs to the reading; the page's OnDblClick is not run.
    if (InstrumentBinding *binding = instrumentBinding()) {
        binding->doubleClick();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TGaAnalogGControl::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button of a bound instrument belongs to the memory texts.
    if (instrumentBinding()) {
        event->accept();
        return;
    }
    TWidgetControl::contextMenuEvent(event);
}

// --- the four published forms ---------------------------------------------------------------

const ClassInfo &TGaAnalogGControl1::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TGaAnalogGControl1, TGaAnalogGControl>("TGaAnalogGControl1").build();
    return info;
}

// Each numbered form passes its own publishing mode: Names, NamesRange, Range or All.
TGaAnalogGControl1::TGaAnalogGControl1()
    : TGaAnalogGControl(TSignalSettings::Publishing::Names)
{}

const ClassInfo &TGaAnalogGControl2::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TGaAnalogGControl2, TGaAnalogGControl>("TGaAnalogGControl2").build();
    return info;
}

TGaAnalogGControl2::TGaAnalogGControl2()
    : TGaAnalogGControl(TSignalSettings::Publishing::NamesRange)
{}

const ClassInfo &TGaAnalogGControl3::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TGaAnalogGControl3, TGaAnalogGControl>("TGaAnalogGControl3").build();
    return info;
}

TGaAnalogGControl3::TGaAnalogGControl3()
    : TGaAnalogGControl(TSignalSettings::Publishing::Range)
{}

const ClassInfo &TGaAnalogGControl4::staticClassInfo()
{
    static const ClassInfo info =
        ClassBuilder<TGaAnalogGControl4, TGaAnalogGControl>("TGaAnalogGControl4")
            .publish("SectorSettings")
            .build();
    return info;
}

TGaAnalogGControl4::TGaAnalogGControl4()
    : TGaAnalogGControl(TSignalSettings::Publishing::All)
{}
