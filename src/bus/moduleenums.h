#pragma once

#include "page/typeinfo.h"

// The enumerations of the module status, text and heat-meter controls, stored by name in page
// files.

// Where a text control's text lives: the module's text function, or consecutive EEPROM
// parameters, two characters a word.
enum TKvTextType
{
    mtText,
    mtMemText
};
const EnumInfo &textTypeEnum();

// The telegram a heat meter gives: the 820 or 840 record, or not known yet (detected on the
// bus).
enum TKvHeatMeterType
{
    hmt820,
    hmt840,
    hmtQ41
};
const EnumInfo &heatMeterTypeEnum();

// Scoped because its page names are plain words (Energy, Power, Flow, ...).
enum class TKvHeatDataType
{
    Version_Nr,
    Energy,
    Power,
    Volume,
    Flow,
    Forward_Temp,
    Return_Temp,
    Temp_Diff,
    Error_Code
};
const EnumInfo &heatDataTypeEnum();
