#pragma once

#include <QString>
#include <QStringList>

// Every modal message box of the viewer goes through the one MessageService, so that tests
// can answer them and scripted runs can read them on standard error.
enum class MsgKind
{
    Information,
    Warning,
    Error,
    Confirmation
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    // A notice whose only button is Cancel.
    Cancel
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

class MessageService
{
public:
    virtual ~MessageService() = default;

    // Shows text with the icon of kind and the given buttons and returns the button pressed.
    // An empty title means the application title.
    virtual MsgAnswer show(MsgKind kind, const QString &text, MsgButtons buttons,
                           const QString &title = {}) = 0;

    // The active service. Until one is installed, messages go to standard error.
    static MessageService &instance();
    // Installs service (not owned); nullptr restores the standard-error service.
    static void install(MessageService *service);

    // True when the environment asks for messages on standard error (PANO_MESSAGES=stderr).
    static bool stderrRequested();
};

// Convenience wrappers.
MsgAnswer showMessage(MsgKind kind, const QString &text, MsgButtons buttons = MsgButtons::Ok,
                      const QString &title = {});

QString msgKindName(MsgKind kind);
// The answer of the first button: OK for OK and OK/Cancel, Yes for Yes/No, Cancel for Cancel.
MsgAnswer firstButton(MsgButtons buttons);

// Prints one line "<kind>: <text>" on standard error and answers with the first button.
class StderrMessages : public MessageService
{
public:
    MsgAnswer show(MsgKind kind, const QString &text, MsgButtons buttons,
                   const QString &title = {}) override;
};
