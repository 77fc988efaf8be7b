#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

// Type information of enumerations, sets and integer identifier tables: what lets the page
// reader and writer store values by name.

// An enumeration: ordinal i is names[i]. Names are matched without regard to case.
struct EnumInfo
{
    QByteArray typeName;
    QList<QByteArray> names;

    // -1 when name is not a value of the type.
    int ordinalOf(QByteArrayView name) const;
    QByteArray nameOf(qint64 ordinal) const;
};

// Integer constants that a page may store by name (colours, cursors, character sets).
struct IdentTable
{
    QList<std::pair<QByteArray, qint64>> entries;

    std::optional<qint64> valueOf(QByteArrayView name) const;
    std::optional<QByteArray> nameOf(qint64 value) const;
};

const EnumInfo &booleanEnum();

const IdentTable &colorIdents();
const IdentTable &cursorIdents();
const IdentTable &charsetIdents();
