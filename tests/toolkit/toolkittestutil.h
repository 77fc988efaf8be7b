#pragma once

#include "testpageform.h"

#include <QImage>
#include <QStringList>
#include <memory>

// A page form read from a text page, with the read errors it reported.
struct LoadedPage
{
    std::unique_ptr<TTestPageForm> form;
    QStringList messages;

    template<class T> T *find(const char *name) const
    {
        return dynamic_cast<T *>(form->FindComponent(QString::fromLatin1(name)));
    }
};

// Compiles the text page to a page file and reads it the way the viewer does (an empty form
// when it is not a page of a TKIVOForm).
LoadedPage loadTextPage(const QByteArray &text);
// A text page of tests/data/pages.
LoadedPage loadFixture(const char *name);
QByteArray fixtureText(const char *name);

// A form with one control class of a page: the text between "object" and "end" of the control.
QByteArray pageWith(const QByteArray &controls);

// The form as it shows on screen.
QImage renderForm(TCustomForm &form);

// A small bitmap: the given colour with a one-pixel border of another.
QImage borderedImage(int width, int height, QRgb inside, QRgb border);
