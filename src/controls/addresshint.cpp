#include "controls/addresshint.h"

#include "bus/kivoparam.h"
#include "core/runstate.h"
#include "toolkit/control.h"

#include <QCursor>
#include <QToolTip>

namespace AddressHint {

void prepare(TControl &control, TKivoParamBase &source)
{
    if (!runState().pageRunning) {
        if (!source.AddressText().isEmpty() && control.Hint() == source.AddressText())
            control.SetHint(QString());
        return;
    }
    if (control.Hint().isEmpty()) {
        source.SetShowAddress(true);
        source.ForgetShownAddress();
    } else {
        source.SetShowAddress(false);
    }
}

bool take(TControl &control, TKivoParamBase &source)
{
    if (!source.AddressChanged())
        return false;
    source.SetAddressChanged(false);
    control.SetHint(source.AddressText());
    return true;
}

void showMemoryText(TControl &control, TKivoParam &source)
{
    if (!source.ShowAddress())
        return;
    control.SetHint(source.ReadMemText());
    if (control.effectiveShowHint()) {
        QString shown = control.Hint();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QToolTip::showText(QCursor::pos(), shown, control.widget());
    }
}

void restoreAddress(TKivoParamBase &source)
{
    if (source.ShowAddress())
        source.ForgetShownAddress();
}

} // namespace AddressHint
