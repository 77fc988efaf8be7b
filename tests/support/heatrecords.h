#pragma once

#include <QByteArray>
#include <initializer_list>
#include <utility>

// Heat-meter records for tests.

// A record of length bytes, zero except at the given positions.
QByteArray heatRecord(int length, std::initializer_list<std::pair<int, quint8>> bytes);
// An 820 record: every position the digit "0" except the given digits (0-15) at theirs.
QByteArray heatRecord820(std::initializer_list<std::pair<int, int>> digits);
