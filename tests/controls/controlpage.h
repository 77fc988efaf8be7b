#pragma once

#include "app/kivoform.h"
#include "support/livepage.h"
#include "support/testseams.h"

#include <QByteArray>

class QWidget;

// The control tests run their pages as a LivePage in the page form of the viewer; the test
// program's main makes the application object and registers the page classes.

// The bus image of the edit tests. Module 0.1 (RAM): 10 = 0x1234 with memory texts, 11 = 0xFFFF,
// 12 = 215, 13 = 15, 20/21 = 0xFFFF/0xFFF1 (32-bit -15), 30 = 0x0006, 31 = 0x5123; EEPROM 300 =
// 700. Module 0.2: silent.
extern const char *const EditTestImage;

// Reads a page form holding controls (object records, indented by two) into page; false when the
// reader reported anything (see page.readErrors).
bool loadForm(LivePage &page, const QByteArray &controls);
// The same with a bus component KivoBus1 (COM1) stored after the controls.
bool loadFormWithBus(LivePage &page, const QByteArray &controls);

// Shows the page form and puts the focus on widget.
void focusOn(LivePage &page, QWidget *widget);
