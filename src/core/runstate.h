#pragma once

#include <QString>
#include <array>

// The viewer's global run state, set by start-up and read by components at run time.
struct RunState
{
    // True from the first step of opening a page until it is closed.
    bool pageRunning = false;
    // The nine-argument command line passed its range test.
    bool commOverrides = false;
    // Set at the end of start-up; the first idle cycle brings the page to the front.
    bool firstShowPending = false;
    // Command-line positions 2 to 9; 0 until parsed.
    std::array<qint32, 8> overrides{};
    QString exeDir;
    QString pageDir;
    QString pagePath;
};

// The one run state of the process.
RunState &runState();
