/*
 * Links a bound control's hint to its parameter source's address text. prepare runs after loading
 * and decides whether the source builds that text. take moves a reported text into the hint.
 * showMemoryText and restoreAddress swap in the memory texts while the right button is down, and
 * the next poll brings the address back.
 */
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
        // Outside a run, a hint is cleared only when it equals the address text, so a hint the
        // page set itself stays.
        if (!source.AddressText().isEmpty() && control.Hint() == source.AddressText())
            control.SetHint(QString());
    } else if (control.Hint().isEmpty()) {
        source.SetShowAddress(true);
        source.ForgetShownAddress();
    } else {
        source.SetShowAddress(false);
    }
    source.SetActualGroup(source.GroupAddress());
    source.SetActualStation(source.StationAddress());
    source.StoreValue(0);
}

bool take(TControl &control, TKivoSource &source)
{
    const std::optional<QString> text = source.takeAddressText();
    if (!text)
        return false;
    control.SetHint(*text);
    return true;
}

void showMemoryText(TControl &control, TKivoParam &source)
{
    if (!source.ShowAddress())
        return;
    control.SetHint(source.ReadMemText());
    // The tooltip shows line breaks as "\n" only, so CRLF pairs are turned into plain newlines.
    if (control.effectiveShowHint()) {
        QString shown = control.Hint();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QToolTip::showText(QCursor::pos(), shown, control.widget());
    }
}

void restoreAddress(TKivoSource &source)
{
    if (source.ShowAddress())
        source.ForgetShownAddress();
}

} // namespace AddressHint
