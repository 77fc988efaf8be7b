#pragma once

#include "app/kivoform.h"
#include "support/livepage.h"
#include "support/testseams.h"

#include <QByteArray>
#include <QImage>

// The instrument tests run their pages as a LivePage in the page form of the viewer; the test
// program's main makes the application object and registers the page classes.

// Reads a page form holding instruments (object records, indented by two) with a bus component
// KivoBus1 (COM1) stored after them; false when the reader reported anything (see
// page.readErrors).
bool loadInstruments(LivePage &page, const QByteArray &instruments);

// The colour of a picture's pixel as a page colour (0x00BBGGRR).
qint32 pageColorAt(const QImage &image, int x, int y);
