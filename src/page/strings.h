#pragma once

#include "page/persistent.h"

#include <QStringList>
#include <functional>

// A list of text lines published as a property ("Items", "Lines"); its lines are stored as
// the custom property "Strings".
class TStrings : public TPersistent
{
    PAGE_CLASS

public:
    TStrings() = default;
    explicit TStrings(QStringList lines);

    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines);
    int Count() const { return static_cast<int>(m_lines.size()); }
    // The line at index; throws EListError outside the list.
    QString Strings(int index) const;
    void Add(const QString &line);
    void Clear();
    QString Text() const; // lines joined by CR LF, each line ended

    // Called after every change of the lines.
    std::function<void()> onChange;

    void defineProperties(Filer &filer) override;

private:
    void changed();

    QStringList m_lines;
};
