#pragma once

#include <QLoggingCategory>

// One category per subsystem, off by default; switch on with QT_LOGGING_RULES, for example
// QT_LOGGING_RULES="kivo.bus.debug=true;kivo.net.frames.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPage)
Q_DECLARE_LOGGING_CATEGORY(lcBus)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcNetFrames)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// The alarm store: report and log files that could not be read or written.
Q_DECLARE_LOGGING_CATEGORY(lcAlarm)
// Parameter and heat-meter logs: records a table log refused, points that cannot be logged.
Q_DECLARE_LOGGING_CATEGORY(lcLogg)
