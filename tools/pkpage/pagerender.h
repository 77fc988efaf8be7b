#pragma once

#include <QString>
#include <cstdio>
#include <optional>

// pkpage render: a page as the viewer runs it, drawn into a PNG file without a screen.
struct RenderOptions
{
    QString pagePath;
    QString pngPath;
    // The simulated bus's image; without it $KIVO_SIM, else bus.json next to the page.
    QString busImage;
    // Poll cycles to run; without it, until every standing request has been answered twice.
    std::optional<int> cycles;
};

// The most cycles run when no count is given: a page with more standing requests than half of
// this is drawn with what has arrived by then.
constexpr int MaxDefaultCycles = 20000;

// Loads the page with the page running and the simulated bus installed as the bus system, so
// that its bus components open their ports; runs the poll cycles (the bus system's next
// request, then every bus component's sources) and four ticks of the flash service, draws the
// page form and saves it as PNG. The reader's messages go to err, one a line. Returns the
// number of cycles run. Throws an Exception when the page cannot be loaded, the bus image not
// read or the file not written.
int renderPage(const RenderOptions &options, FILE *err);
