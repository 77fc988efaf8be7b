/*
 * Registers the editing controls with the page class registry so a page can name them: the 16- and
 * 32-bit edits, the controller, the check box, the radio group, the button and the numeric input.
 */
#include "controls/numinp.h"
#include "controls/ovccontroller.h"
#include "controls/pkbutton.h"
#include "controls/pkcheckbox.h"
#include "controls/pkedit.h"
#include "controls/pkedit32.h"
#include "controls/pkradiogroup.h"
#include "controls/registercontrols.h"
#include "page/registry.h"

void registerEditClasses(ClassRegistry &registry)
{
    registry.registerClass<TPKEdit>();
    registry.registerClass<TPKEdit32>();
    registry.registerClass<TOvcController>();
    registry.registerClass<TPKCheckbox>();
    registry.registerClass<TPKRadioGroup>();
    registry.registerClass<TPKButton>();
    registry.registerClass<TNumInp>();
}
