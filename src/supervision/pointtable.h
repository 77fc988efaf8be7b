#pragma once

#include "core/exception.h"
#include "core/messages.h"
#include "supervision/localtable.h"

#include <optional>
#include <type_traits>
#include <vector>

// Reads every record of a point table in key order, each made into a point by pointOf. A table
// that is missing or cannot be read supervises nothing: the operator is told, and no points come
// back rather than half of them.
template<typename MakePoint>
auto readPointTable(const QString &path, MakePoint pointOf)
    -> std::optional<std::vector<std::invoke_result_t<MakePoint, LocalTable &>>>
{
    if (!LocalTable::exists(path)) {
        showMessage(MsgKind::Error, QStringLiteral("Can not find the database!"));
        return std::nullopt;
    }
    try {
        LocalTable table;
        table.open(path, true);
        std::vector<std::invoke_result_t<MakePoint, LocalTable &>> points;
        points.reserve(std::size_t(table.recordCount()));
        for (table.first(); !table.eof(); table.next())
            points.push_back(pointOf(table));
        table.close();
        return points;
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message());
        return std::nullopt;
    }
}
