#pragma once

class TControl;
class TKivoParam;
class TKivoParamBase;
class TKivoSource;

// The address hint of the bound controls. A control whose page gives it no hint shows the
// address of its parameter instead ("Address: R 1.12.300 ($ 1.C.12C.FFFF)"): its source builds
// the text in a poll when the actual address changes and reports; the control takes the text
// into its hint at that report. Holding the right mouse button over such a control shows the
// parameter's two memory texts instead, until the button is released.
namespace AddressHint {

// At the end of loading. While a page runs, a control without a hint of its own asks its
// source for the address text, to arrive with the first poll; otherwise a hint that came from
// the address text is cleared. The source starts from its own address (the bus component
// applies its main address later) with the value 0.
void prepare(TControl &control, TKivoParamBase &source);

// The first step of a control's display: true when the report was a new address text, now in
// the control's hint. The control shows the value at the next report.
bool take(TControl &control, TKivoSource &source);

// Right button pressed: the memory texts in the hint (and on screen at once).
void showMemoryText(TControl &control, TKivoParam &source);
// Right button released: the next poll puts the address text back.
void restoreAddress(TKivoSource &source);

} // namespace AddressHint
