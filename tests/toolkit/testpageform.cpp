/*
 * Builds the test form's class description once, stored under TKIVOForm, based on TCustomForm.
 */
#include "testpageform.h"

#include "page/classinfo.h"

const ClassInfo &TTestPageForm::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TTestPageForm, TCustomForm>("TKIVOForm").build();
    return info;
}
