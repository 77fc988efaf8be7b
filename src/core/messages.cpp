/*
 * Routes each message box to the installed service or, when none is installed, to a
 * function-static standard-error service. showMessage forwards to whatever instance() returns at
 * the moment of the call. The standard-error service writes one line per message and answers as if
 * the first button had been pressed.
 */
#include "core/messages.h"

#include <cstdio>

namespace {
MessageService *installedService = nullptr;

StderrMessages &stderrService()
{
    static StderrMessages service;
    return service;
}
} // namespace

MessageService &MessageService::instance()
{
    return installedService ? *installedService : stderrService();
}

void MessageService::install(MessageService *service)
{
    installedService = service;
}

bool MessageService::stderrRequested()
{
    // The comparison ignores case, so "STDERR" counts; an unset variable reads as empty and gives
    // false.
    return qEnvironmentVariable("PANO_MESSAGES")
               .compare(QLatin1String("stderr"), Qt::CaseInsensitive) == 0;
}

MsgAnswer showMessage(MsgKind kind, const QString &text, MsgButtons buttons, const QString &title)
{
    return MessageService::instance().show(kind, text, buttons, title);
}

QString msgKindName(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Warning:
        return QStringLiteral("Warning");
    case MsgKind::Error:
        return QStringLiteral("Error");
    case MsgKind::Confirmation:
        return QStringLiteral("Confirmation");
    }
    // Reached only for a value outside the enumerators, which gives an empty name.
    return {};
}

MsgAnswer firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
        return MsgAnswer::Yes;
    case MsgButtons::Cancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    // Ok and OkCancel both fall through to here.
    return MsgAnswer::Ok;
}

MsgAnswer StderrMessages::show(MsgKind kind, const QString &text, MsgButtons buttons,
                               const QString &)
{
    // Multi-line texts stay on one line so that each message is one line of the output.
    QString oneLine = text;
    // "\r\n" is replaced before the single characters, so a Windows line end becomes one space,
    // not two.
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
    const QByteArray line =
        (msgKindName(kind) + QLatin1String(": ") + oneLine).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    // Flushed at once so that a reader of the stream sees each message as soon as it is shown.
    std::fflush(stderr);
    // The title is not printed.
    return firstButton(buttons);
}
