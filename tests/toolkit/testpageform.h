#pragma once

#include "toolkit/form.h"

// The root of the toolkit's test pages: a plain form stored under the page form's class name
// (TKIVOForm), so that the toolkit's pages are read without the application. The test pages
// give the form every value they rely on.
class TTestPageForm : public TCustomForm
{
    PAGE_CLASS
};
