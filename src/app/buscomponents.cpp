#include "app/buscomponents.h"

#include "page/classinfo.h"

bool isBusComponent(const TComponent *component)
{
    // By name, because the class is not linked into the shell yet.
    for (const ClassInfo *info = &component->classInfo(); info; info = info->parent()) {
        if (info->name().compare("TKivoBus", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void pollBusSources(TComponent *) {}

void applyCommandLineOverrides(TComponent *) {}

void showCommSettings(QWidget *, const QList<TComponent *> &) {}
