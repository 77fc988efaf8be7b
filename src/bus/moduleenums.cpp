/*
 * Gives each module enumeration its page-file type name and its value names in declaration order,
 * so values are stored and read back by name; each table is built once on first use.
 */
#include "bus/moduleenums.h"

const EnumInfo &textTypeEnum()
{
    static const EnumInfo info{"TKvTextType", {"mtText", "mtMemText"}};
    return info;
}

const EnumInfo &heatMeterTypeEnum()
{
    static const EnumInfo info{"TKvHeatMeterType", {"hmt820", "hmt840", "hmtQ41"}};
    return info;
}

const EnumInfo &heatDataTypeEnum()
{
    static const EnumInfo info{"TKvHeatDataType",
                               {"Version_Nr", "Energy", "Power", "Volume", "Flow", "Forward_Temp",
                                "Return_Temp", "Temp_Diff", "Error_Code"}};
    return info;
}
