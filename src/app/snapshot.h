#pragma once

#include <QString>

class TViewForm;

// A picture of the running page for documentation and checks without a screen: once the page
// has been running for delayMs, its form is drawn into the PNG file path and the viewer ends
// as by Exit, with result 0, or 1 when the file could not be written.
//
// PkViewer does this when PANO_SNAPSHOT names the file (PANO_SNAPSHOT_DELAY, in milliseconds,
// overrides the delay).
class PageSnapshot
{
public:
    static constexpr int DefaultDelayMs = 1000;

    // Arms the snapshot for viewForm's page; reads nothing until the delay is over.
    static void schedule(TViewForm &viewForm, const QString &path, int delayMs = DefaultDelayMs);
    // From the environment; false when PANO_SNAPSHOT is not set.
    static bool scheduleFromEnvironment(TViewForm &viewForm);
};
