/*
 * Holds the one installed alarm store and alarm box as file-level pointers, both null until set.
 * The setters only store the pointer they are given.
 */
#include "supervision/alarmcontext.h"

namespace {
DiskType *installedStore = nullptr;
AlarmBox *installedBox = nullptr;
} // namespace

DiskType *alarmStore()
{
    return installedStore;
}

void setAlarmStore(DiskType *store)
{
    installedStore = store;
}

AlarmBox *alarmBox()
{
    return installedBox;
}

void setAlarmBox(AlarmBox *box)
{
    installedBox = box;
}
