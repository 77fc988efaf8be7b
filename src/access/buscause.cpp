/*
 * Gives each BusCause the short English text used in logs and messages, one literal per case. A
 * value that matches none of the listed causes falls out of the switch and yields an empty string.
 */
#include "access/buscause.h"

QString busCauseText(BusCause cause)
{
    switch (cause) {
    case BusCause::None:
        return QStringLiteral("valid answer");
    case BusCause::Pending:
        return QStringLiteral("not read yet");
    case BusCause::NoConnection:
        return QStringLiteral("no connection to the bus");
    case BusCause::TimeOut:
        return QStringLiteral("no answer in time");
    case BusCause::BadAnswer:
        return QStringLiteral("invalid answer");
    case BusCause::LateAnswer:
        return QStringLiteral("only late answers");
    case BusCause::SilentModule:
        return QStringLiteral("the module does not answer");
    }
    return {};
}
