#include "supervision/pointeditors.h"

namespace PointEditors {

void showAlarmPoints(const QString &, bool, const QString &, const QVariantList &) {}

void showLogPoints(const QString &, TKvLoggType, const QString &) {}

void showTimerPoints(const QString &, bool, const QString &) {}

} // namespace PointEditors
