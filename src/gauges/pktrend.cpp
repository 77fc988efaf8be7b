/*
 * Implements a two-channel chart that scrolls leftwards in time. Each bound parameter feeds one
 * channel through its binding. A periodic flash registration calls tick, which shifts the plot
 * image left, fills the new columns and draws the grid and both signals as steps. layout places
 * the bevels, caption, channel scales, descriptions and plot rectangle, keeping texts, ticks and
 * sample boxes as lists that paintAll replays into a cached picture. reset clears the plot and
 * restarts the time base; any change of the plot's size or position, of a colour, of the options
 * or of the time scale goes through it and discards what the chart has shown.
 */
#include "gauges/pktrend.h"

#include "core/clock.h"
#include "gauges/drawing.h"
#include "gauges/gaugeenums.h"
#include "gauges/gaugepaint.h"
#include "gauges/valueformat.h"
#include "toolkit/publish.h"

#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

using namespace Gauges;

namespace {

const EnumInfo &trendOptionEnum()
{
    static const EnumInfo info{"TTrendOption",
                               {"opBevelInner", "opBevelOuter", "opCaption", "opScaleCh1",
                                "opScaleCh2", "opSignDescCh1", "opSignDescCh2", "opGrid",
                                "opTimeLine"}};
    return info;
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

// The value mapping of one channel, its properties carrying the channel's suffix.
template<class T, class Base>
void channelMapping(ClassBuilder<T, Base> &b, InstrumentBinding &(T::*get)() const,
                    const char *numericType, const char *scale, const char *decimals,
                    const char *offset)
{
    // Each accessor goes through the member function given, so one helper serves both channels'
    // bindings.
    b.enumeration(
        numericType, numericTypeEnum(), [get](const T &c) { return (c.*get)().NumericType(); },
        [get](T &c, qint64 v) { (c.*get)().SetNumericType(qint32(v)); });
    b.floating(
        scale, [get](const T &c) { return (c.*get)().Scale(); },
        [get](T &c, long double v) { (c.*get)().SetScale(float(v)); });
    b.integer(
        decimals, [get](const T &c) { return (c.*get)().Decimals(); },
        [get](T &c, qint64 v) { (c.*get)().SetDecimals(qint32(quint16(v))); }, 0);
    b.integer(
        offset, [get](const T &c) { return (c.*get)().Offset(); },
        [get](T &c, qint64 v) { (c.*get)().SetOffset(qint32(v)); }, 0);
}

} // namespace

const ClassInfo &TPKTrend::staticClassInfo()
{
    using C = TPKTrend;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGraphicControl> b("TPKTrend");
        b.publish("Font");
        b.object("CaptionFont", &C::CaptionFont);
        b.publish("Caption");
        b.object("BevelInner", &C::BevelInner);
        b.object("BevelOuter", &C::BevelOuter);
        b.object("SignalSettingsCh1", &C::SignalSettingsCh1);
        b.object("SignalSettingsCh2", &C::SignalSettingsCh2);
        b.floating("ValueCh1", &C::ValueCh1, &C::SetValueCh1);
        b.floating("ValueCh2", &C::ValueCh2, &C::SetValueCh2);
        b.integer("TimeScale", &C::TimeScale, &C::SetTimeScale, 5);
        b.set("Options", trendOptionEnum(), &C::Options, &C::SetOptions);
        b.color("GridColor", &C::GridColor, &C::SetGridColor, clGray);
        b.color("TimeLineColor", &C::TimeLineColor, &C::SetTimeLineColor, 0xFF00FF);
        b.color("BkColor", &C::BkColor, &C::SetBkColor, clBlack);
        b.color("SignalColorCh1", &C::SignalColorCh1, &C::SetSignalColorCh1, clLime);
        b.color("SignalColorCh2", &C::SignalColorCh2, &C::SetSignalColorCh2, clYellow);
        b.boolean("Flow", &C::Flow, &C::SetFlow, true);
        // Each channel's address properties carry the channel number as their suffix.
        bindingProperties(b, &C::m_bound1, "1")
            .kivoBus()
            .stationAddress()
            .parameterNr()
            .memoryType()
            .groupAddress()
            .paramMaskStr()
            .mainAddress()
            .mainMemType();
        channelMapping(b, &C::binding1, "NumericType1", "Scale1", "Decimals1", "Offset1");
        bindingProperties(b, &C::m_bound2, "2")
            .kivoBus()
            .stationAddress()
            .parameterNr()
            .memoryType()
            .groupAddress()
            .paramMaskStr()
            .mainAddress()
            .mainMemType();
        channelMapping(b, &C::binding2, "NumericType2", "Scale2", "Decimals2", "Offset2");
        b.publishNoDefault("ShowHint");
        publishEach(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TPKTrend::TPKTrend()
    : m_captionFont(std::make_unique<TFont>())
    , m_bevelInner(std::make_unique<TPKBevel>())
    , m_bevelOuter(std::make_unique<TPKBevel>())
{
    SetBounds(Left(), Top(), 300, 200);
    m_captionFont->SetName(QStringLiteral("Arial"));
    m_captionFont->SetSize(14);
    m_captionFont->SetStyle(TFont::fsUnderline);
    m_bevelInner->SetStyle(bsLowered);
    m_bevelInner->SetSpacing(0);
    m_bevelInner->SetWidth(2);
    m_bevelOuter->SetSpacing(10);
    m_bevelOuter->SetWidth(2);
    m_bevelOuter->SetBevelLine(blOuter);
    TBoundSource<TKivoParam> *bound[] = {&m_bound1, &m_bound2};
    for (int ch = 0; ch < 2; ++ch) {
        // Both channels get their own settings and binding. A settings change relays out the
        // chart, and a bus value stores the channel value through setChannelValue.
        m_signal[ch] = std::make_unique<TSignalSettings>(TSignalSettings::Publishing::All);
        TSignalSettings &s = *m_signal[ch];
        s.SetName1(QStringLiteral("Name1"));
        s.SetName2(QStringLiteral("Name2"));
        s.SetValueFormat(QStringLiteral("#####0"));
        s.OnChange = [this] { relayout(); };
        m_binding[ch] = std::make_unique<InstrumentBinding>(*this, *bound[ch], s);
        m_binding[ch]->showValue = [this, ch](float value) { setChannelValue(ch, value); };
        // A silent channel drops to the bottom of its range.
        m_binding[ch]->showSilent = [this, ch] { setChannelValue(ch, m_signal[ch]->ValueFrom()); };
    }
    SetShowHint(true);
    m_captionFont->onChange = [this] { relayout(); };
    for (TPKBevel *bevel : {m_bevelInner.get(), m_bevelOuter.get()})
        bevel->OnChange = [this] { relayout(); };
    // Until the plot has its size, the pace of a chart 1000 pixels wide.
    m_timeBase = trendTimeBase(1000, m_timeScale);
    // Called before m_ready is set: registration does not depend on it, while relayout and reset
    // return early until the object is complete.
    registerPeriod();
    m_ready = true;
    // The first full layout runs only once every member exists.
    relayout();
}

TPKTrend::~TPKTrend()
{
    // Without this the flash registration would outlive the object.
    FlashUnregister(this);
}

void TPKTrend::SetName(const QString &name)
{
    // The caption follows the name until it is given a text of its own.
    const bool follow = Caption() == Name();
    TGraphicControl::SetName(name);
    if (follow)
        SetCaption(name);
}

void TPKTrend::Loaded()
{
    TGraphicControl::Loaded();
    // Both parameters start at their configured group and station with a stored value of 0.
    for (TBoundSource<TKivoParam> *bound : {&m_bound1, &m_bound2}) {
        TKivoParam &s = bound->source();
        s.SetActualGroup(s.GroupAddress());
        s.SetActualStation(s.StationAddress());
        s.StoreValue(0);
    }
    relayout();
    // The chart starts afresh with what the page set, and runs whatever the page stored.
    m_flow = true;
    // reset refills the plot only when a plot exists; registerPeriod after it makes sure the chart
    // runs even then.
    reset();
    registerPeriod();
}

void TPKTrend::setChannelValue(int ch, float value)
{
    m_value[ch] = value;
    const TSignalSettings &s = *m_signal[ch];
    // Worked example: from 0, 10 digits per value, digital from 0, value 5000 gives 50000, which
    // is clamped to 32767.
    const double digital = (double(value) - s.ValueFrom()) * s.digitsPerValue() + s.DigitalFrom();
    m_digital[ch] = qint16(std::clamp(Gauges::round(digital), -32768, 32767));
}

void TPKTrend::SetTimeScale(qint32 minutes)
{
    // Zero or negative minutes leave the time scale unchanged.
    if (minutes <= 0)
        return;
    m_timeScale = minutes;
    reset();
}

void TPKTrend::SetOptions(qint64 options)
{
    m_options = options;
    // relayout resets only when the plot's size or position changed, so reset runs here as well to
    // redraw the grid for the new options.
    relayout();
    reset();
}

void TPKTrend::SetGridColor(TColor color)
{
    m_gridColor = color;
    // Any colour change clears the plot and its history, because reset refills it with the
    // background.
    reset();
}

void TPKTrend::SetTimeLineColor(TColor color)
{
    m_timeLineColor = color;
    reset();
}

void TPKTrend::SetBkColor(TColor color)
{
    m_bkColor = color;
    reset();
}

void TPKTrend::SetSignalColorCh1(TColor color)
{
    m_signalColor[0] = color;
    reset();
}

void TPKTrend::SetSignalColorCh2(TColor color)
{
    m_signalColor[1] = color;
    reset();
}

void TPKTrend::SetFlow(bool on)
{
    m_flow = on;
    // Turning flow off unregisters, and turning it on registers with the current time base.
    registerPeriod();
}

void TPKTrend::registerPeriod()
{
    const int period = m_timeBase.period;
    if (m_flow && period > 0) {
        // A period above 200 ms is first registered at 200 and marked provisional. The first tick
        // then registers the real period, so the first step comes after at most 200 ms.
        m_provisional = period > 200;
        FlashRegister(this, m_provisional ? 200 : std::max(period, ShortestTrendPeriod));
        // Starting at 5 makes the first division boundary crossed after registering carry the time
        // label.
        m_divisions = 5;
    } else {
        FlashUnregister(this);
        m_provisional = false;
    }
}

QString TPKTrend::timeLabel() const
{
    // The label text is a space, the time base text, a dash, the current time in the locale's
    // short format and a closing arrow.
    return QStringLiteral(" ") + m_timeBase.text + QStringLiteral(" - ") +
           QLocale().toString(Clock::instance().now().time(), QLocale::ShortFormat) +
           QStringLiteral(">");
}

void TPKTrend::reset()
{
    // Nothing is drawn before construction ends, while loading, or when the layout left no plot.
    if (!m_ready || isLoading())
        return;
    if (m_plot.isNull()) {
        return;
    }
    const int wp = m_plot.width();
    const int hp = m_plot.height();
    m_plot.fill(GaugePaint::color(m_bkColor));
    // Both signals start from the bottom row.
    m_previousY = {hp, hp};
    m_timeBase = trendTimeBase(wp, m_timeScale);
    registerPeriod();
    // Nine grid rows at tenths of the plot height: for a height of 101 they are rows 10, 20 and so
    // on up to 90.
    for (int i = 1; i <= 9; ++i)
        m_gridRows[i - 1] = Gauges::round((hp - 1) * 0.1 * i);
    {
        QPainter p(&m_plot);
        const QColor grid = GaugePaint::color(m_gridColor);
        const QColor timeLine = GaugePaint::color(m_timeLineColor);
        if (has(opGrid)) {
            for (int y : m_gridRows)
                GaugePaint::line(p, QPoint(0, y), QPoint(wp, y), grid);
            for (int j = 1; j <= 10; ++j) {
                // Ten vertical lines, one division apart, counted from the right edge; the fifth
                // takes the time-line colour when the time line is on.
                const int x = wp - j * m_timeBase.division;
                GaugePaint::line(p, QPoint(x, 0), QPoint(x, hp),
                                 j == 5 && has(opTimeLine) ? timeLine : grid);
            }
        }
        GaugePaint::drawAnchored(p, QPoint(wp, hp - 3), 8, timeLabel(), m_font, timeLine);
    }
    // Starting the scroll count at a full division makes the first tick draw a grid column at the
    // right edge.
    m_scrolled = m_timeBase.division;
    // The plot is drawn into the cached picture, and the plot rectangle is updated only when that
    // call reports true.
    if (m_picture.paint([this](QPainter &painter) { painter.drawImage(m_plotOrigin, m_plot); }))
        update(plotRect());
}

void TPKTrend::flashMessage(qint32, qint32)
{
    tick();
}

void TPKTrend::tick()
{
    // Ends the short first period set by registerPeriod.
    if (m_provisional) {
        m_provisional = false;
        FlashRegister(this, std::max(m_timeBase.period, ShortestTrendPeriod));
    }
    if (m_plot.isNull())
        return;
    const int wp = m_plot.width();
    const int hp = m_plot.height();
    // The shift never exceeds the plot width.
    const int s = std::min(m_timeBase.shift, wp);
    std::array<int, 2> y{};
    for (int ch = 0; ch < 2; ++ch)
        y[ch] = trendRow(hp, m_value[ch], m_signal[ch]->ValueFrom(), m_signal[ch]->valueSpan());

    // The chart moves left by s pixels: the one copy of the plot a tick costs.
    const qsizetype bytes = qsizetype(wp - s) * 4;
    for (int row = 0; row < hp; ++row) {
        uchar *line = m_plot.scanLine(row);
        // Format_RGB32 uses four bytes a pixel. With a width of 200 and a shift of 3, each row
        // moves 197 pixels, that is 788 bytes, three pixels to the left.
        std::memmove(line, line + qsizetype(s) * 4, size_t(bytes));
    }
    QPainter p(&m_plot);
    p.fillRect(QRect(wp - s, 0, s, hp), GaugePaint::color(m_bkColor));
    m_scrolled += s;
    if (has(opGrid)) {
        const QColor grid = GaugePaint::color(m_gridColor);
        // A new division has scrolled in: a grid column goes at the right edge, and every fifth
        // division also gets the time label, its column then in the time-line colour.
        if (m_scrolled >= m_timeBase.division) {
            ++m_divisions;
            bool labelled = false;
            if (m_divisions >= 5 && has(opTimeLine)) {
                GaugePaint::drawAnchored(p, QPoint(wp, hp - 3), 8, timeLabel(), m_font,
                                         GaugePaint::color(m_timeLineColor));
                m_divisions = 0;
                labelled = true;
            }
            GaugePaint::line(p, QPoint(wp - 1, 0), QPoint(wp - 1, hp),
                             labelled ? GaugePaint::color(m_timeLineColor) : grid);
            m_scrolled = 0;
        }
        // The grid rows go on into the new columns.
        for (int row : m_gridRows)
            GaugePaint::line(p, QPoint(wp - s, row), QPoint(wp, row), grid);
    }
    for (int ch = 0; ch < 2; ++ch) {
        const QColor color = GaugePaint::color(m_signalColor[ch]);
        // Each signal is drawn as a step: flat at the old row across the new columns, then
        // vertical at the last column up to the new row.
        GaugePaint::line(p, QPoint(wp - s - 1, m_previousY[ch]), QPoint(wp - 1, m_previousY[ch]),
                         color);
        GaugePaint::line(p, QPoint(wp - 1, m_previousY[ch]), QPoint(wp - 1, y[ch]), color);
        m_previousY[ch] = y[ch];
    }
    // The painter must end before the plot image is drawn into the picture.
    p.end();
    if (m_picture.paint([this](QPainter &painter) { painter.drawImage(m_plotOrigin, m_plot); }))
        update(plotRect());
}

void TPKTrend::applyFont()
{
    TGraphicControl::applyFont();
    relayout();
}

void TPKTrend::widgetResized()
{
    relayout();
}

void TPKTrend::relayout()
{
    // A relayout started while layout runs, as its SetBounds call may cause, returns at once.
    if (!m_ready || isLoading() || m_inLayout)
        return;
    m_inLayout = true;
    layout();
    m_inLayout = false;
    // The cached picture is invalidated so the next paint builds it again from the new layout.
    m_picture.invalidate();
    update();
}

void TPKTrend::layout()
{
    // The chart is never smaller than 150 by 150 pixels.
    if (Width() < 150 || Height() < 150)
        SetBounds(Left(), Top(), std::max(Width(), 150), std::max(Height(), 150));
    m_font = GaugePaint::font(*Font());
    const QColor textColor = GaugePaint::color(Font()->Color());
    // The text, tick and sample lists are rebuilt from scratch on every layout.
    m_texts.clear();
    m_scaleTicks.clear();
    m_samples.clear();
    QRect r = rect();
    const int outerInset = m_bevelOuter->inset();
    const int spacing = m_bevelOuter->Spacing();
    if (has(opBevelOuter)) {
        m_outerBevel = r;
        r = shrink(r, outerInset);
    }
    if (has(opCaption)) {
        const QFont captionFont = GaugePaint::font(*m_captionFont);
        m_texts.append({QPoint(Width() / 2, r.y()), 1, Caption(), captionFont,
                        GaugePaint::color(m_captionFont->Color())});
        r.setTop(r.top() + GaugePaint::textSize(captionFont, Caption()).height() + spacing);
    }
    const int h = GaugePaint::textSize(m_font, QStringLiteral("H")).height();
    int yd = 0;
    // The descriptions take a line of text height plus spacing at the bottom, with yd the bottom
    // they sit on.
    if (has(opSignDescCh1) || has(opSignDescCh2)) {
        yd = bottomOf(r);
        r.setBottom(r.bottom() - (h + spacing));
    }
    int xc[2] = {0, 0};
    QString top[2];
    QString bottom[2];
    for (int ch = 0; ch < 2; ++ch) {
        if (!has(ch == 0 ? opScaleCh1 : opScaleCh2))
            continue;
        const TSignalSettings &s = *m_signal[ch];
        top[ch] = formatFloat(s.ValueFormat(), s.ValueTo());
        bottom[ch] = formatFloat(s.ValueFormat(), s.ValueFrom());
        // Each scale column is as wide as the wider of its top and bottom labels, plus 12 pixels,
        // which hold the 10-pixel ticks. Channel 1 takes its column from the left, channel 2 from
        // the right.
        const int e = std::max(GaugePaint::textSize(m_font, top[ch]).width(),
                               GaugePaint::textSize(m_font, bottom[ch]).width());
        if (ch == 0) {
            xc[0] = r.x() + e / 2;
            r.setLeft(r.left() + e + 12);
        } else {
            xc[1] = rightOf(r) - e / 2;
            r.setRight(r.right() - (e + 12));
        }
    }
    if (has(opScaleCh1) || has(opScaleCh2)) {
        // Room for the labels that stick out above and below the plot: a third of a line at the
        // top, unless a caption is already there, and half a line at the bottom.
        if (!has(opCaption))
            r.setTop(r.top() + h / 3);
        r.setBottom(r.bottom() - h / 2);
    }
    if (has(opBevelInner)) {
        m_innerBevel = r;
        r = shrink(r, m_bevelInner->inset());
    }
    // The description samples start inside the outer bevel, if it is shown.
    const int x0Left = has(opBevelOuter) ? outerInset : 0;
    const int x0Right = Width() - (has(opBevelOuter) ? outerInset : 0);
    for (int ch = 0; ch < 2; ++ch) {
        if (!has(ch == 0 ? opSignDescCh1 : opSignDescCh2))
            continue;
        const TSignalSettings &s = *m_signal[ch];
        const QString text =
            QStringLiteral("Ch%1 : ").arg(ch + 1) + s.Name1() + QStringLiteral(" - ") + s.Name2();
        if (ch == 0) {
            // The sample square sits on the description line, h - 2 pixels wide; channel 1 reads
            // rightwards from the left and channel 2 leftwards from the right.
            m_samples.append({QRect(x0Left, yd - h + 1, h - 2, h - 2), m_signalColor[0]});
            m_texts.append({QPoint(x0Left + h + 3, yd), 6, text, m_font, textColor});
        } else {
            m_samples.append({QRect(x0Right - h + 2, yd - h + 1, h - 2, h - 2), m_signalColor[1]});
            m_texts.append({QPoint(x0Right - h - 3, yd), 8, text, m_font, textColor});
        }
    }
    const int ph = bottomOf(r) - r.y() - 1;
    for (int ch = 0; ch < 2; ++ch) {
        if (!has(ch == 0 ? opScaleCh1 : opScaleCh2))
            continue;
        for (int i = 0; i <= 10; ++i) {
            // Eleven ticks from the plot's top to its bottom, at tenths of its height minus one.
            const int y = Gauges::round(ph * 0.1 * i + r.y());
            if (ch == 0)
                m_scaleTicks.append(QLine(r.x() - 10, y, r.x(), y));
            else
                m_scaleTicks.append(QLine(rightOf(r), y, rightOf(r) + 10, y));
        }
        // Top value, unit below it, and bottom value, all centred on the scale column.
        m_texts.append({QPoint(xc[ch], r.y()), 4, top[ch], m_font, textColor});
        m_texts.append(
            {QPoint(xc[ch], r.y() + h), 4, m_signal[ch]->ValueUnit(), m_font, textColor});
        m_texts.append({QPoint(xc[ch], bottomOf(r)), 4, bottom[ch], m_font, textColor});
    }
    // Negative sizes are clamped to 0, and an empty size leaves no plot at all.
    const QSize plotSize(std::max(0, r.width()), std::max(0, r.height()));
    // The plot is rebuilt and reset only when its size or position changed, so a relayout that
    // keeps them keeps the chart's history.
    if (m_plot.size() != plotSize || m_plotOrigin != r.topLeft()) {
        m_plot = plotSize.isEmpty() ? QImage() : QImage(plotSize, QImage::Format_RGB32);
        m_plotOrigin = r.topLeft();
        reset();
    }
}

const QImage &TPKTrend::picture()
{
    // The whole control is painted into the cached picture; the picture is rebuilt only after an
    // invalidation or a change of size.
    return m_picture.get(size(), [this](QPainter &painter) { paintAll(painter); });
}

void TPKTrend::paintAll(QPainter &painter)
{
    if (has(opBevelOuter)) {
        QRect r = m_outerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelOuter);
    }
    if (has(opBevelInner)) {
        QRect r = m_innerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelInner);
    }
    for (const auto &[rect, color] : std::as_const(m_samples)) {
        // Each sample box is filled with its channel's colour and outlined in the background
        // colour.
        painter.fillRect(rect, GaugePaint::color(color));
        painter.setPen(GaugePaint::color(m_bkColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    for (const QLine &tick : std::as_const(m_scaleTicks))
        GaugePaint::line(painter, tick.p1(), tick.p2(), Qt::black);
    for (const Text &t : std::as_const(m_texts))
        GaugePaint::drawAnchored(painter, t.at, t.anchor, t.text, t.font, t.color);
    if (!m_plot.isNull())
        painter.drawImage(m_plotOrigin, m_plot);
}

void TPKTrend::paintEvent(QPaintEvent *event)
{
    const QImage &image = picture();
    QPainter painter(this);
    // Only the damaged rectangle is copied from the cached picture.
    painter.drawImage(event->rect(), image, event->rect());
}
