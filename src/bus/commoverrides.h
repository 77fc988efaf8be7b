#pragma once

class TKivoBus;
struct RunState;

// Applies the eight communication values of the command line (state.overrides, positions 2
// to 9) to the page's one bus component, opens its port with them and drops the standing
// requests made for the old settings. Position 9 (memory type) 0 keeps the page's own.
//
// Throws Exception("Pano Viewer parameters is out of range !") before changing anything when
// a value lies outside the range the command line accepts.
void applyCommOverrides(TKivoBus &bus, const RunState &state);
