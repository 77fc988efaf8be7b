#include "core/logging.h"

// Defines the subsystem categories; each shows only warnings and worse until logging rules enable
// more.
Q_LOGGING_CATEGORY(lcPage, "kivo.page", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBus, "kivo.bus", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNet, "kivo.net", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNetFrames, "kivo.net.frames", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "kivo.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAlarm, "kivo.alarm", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLogg, "kivo.log", QtWarningMsg)
