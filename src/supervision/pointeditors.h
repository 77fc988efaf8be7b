#pragma once

#include "page/component.h"
#include "supervision/loggtype.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

// Opening the point editors from the page's components and the alarm/log window: each shows
// its editor modally on a table that exists and frees it when it closes.
namespace PointEditors {

// The alarm point editor on the table at path, positioned on the record whose key fields
// (GroupAddress, StationAddress, ParameterNumber, ParameterMask) equal key, on the first
// record when key is empty or matches none.
void showAlarmPoints(const QString &path, bool readOnly, const QString &caption,
                     const QVariantList &key = {}, QWidget *parent = nullptr);
// The log point editor, always read-only, for points of logType.
void showLogPoints(const QString &path, TKvLoggType logType, const QString &caption);
// The schedule editor with its timer-status group.
void showTimerPoints(const QString &path, bool readOnly, const QString &caption);

// The components of class T on the running page: the page form is a window of its own.
template<class T> QList<T *> runningPageComponents()
{
    QList<T *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (const auto *root = dynamic_cast<const TComponent *>(window)) {
            for (TComponent *component : root->Components()) {
                if (auto *t = dynamic_cast<T *>(component))
                    found.append(t);
            }
        }
    }
    return found;
}

} // namespace PointEditors
