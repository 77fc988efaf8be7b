#pragma once

#include "supervision/loggtype.h"
#include "supervision/pointeditor.h"

class QStackedWidget;

// The log point editor over a log point table: the point's address and mask, text and customer
// number, and a page chosen by the mask's width ("Digital Log", "Analogue Log") or, for a log of
// heat meters, "Heatmeter Log", which hides the parameter number and the mask.
class TLoggForm : public PointEditor
{
public:
    explicit TLoggForm(QWidget *parent = nullptr);

    // The kind of the component that opened the editor; set before the table is opened.
    void setLogType(TKvLoggType type);
    TKvLoggType logType() const { return m_logType; }

    QString shownPage() const;
    bool signedChoiceShown() const;
    bool parameterFieldsShown() const;

protected:
    void showPageOfMask(const QString &mask) override;

private:
    bool checkMask(const QString &text);

    TKvLoggType m_logType = TKvLoggType::Parameter;
    QStackedWidget *m_pages;
    QWidget *m_signedBox = nullptr;
    QList<QWidget *> m_parameterWidgets;
};
