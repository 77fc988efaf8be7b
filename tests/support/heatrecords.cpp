/*
 * Builds byte records for heat-meter tests. heatRecord fills zeros and sets chosen bytes, while
 * heatRecord820 fills ASCII '0' and sets digit d as 0x30 | d, so 5 gives '5'.
 */
#include "support/heatrecords.h"

#include "bus/heatrecord.h"

QByteArray heatRecord(int length, std::initializer_list<std::pair<int, quint8>> bytes)
{
    QByteArray record(length, '\0');
    for (const auto &[position, value] : bytes)
        record[position] = char(value);
    return record;
}

QByteArray heatRecord820(std::initializer_list<std::pair<int, int>> digits)
{
    QByteArray record(HeatRecordLength820, '0');
    for (const auto &[position, digit] : digits)
        record[position] = char(0x30 | digit);
    return record;
}
