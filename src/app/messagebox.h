#pragma once

#include "core/messages.h"

// The message service of the interactive viewer: a modal QMessageBox with the icon of the
// message's kind and exactly the buttons asked for. Installs itself while it lives.
class MessageBoxService : public MessageService
{
public:
    MessageBoxService();
    ~MessageBoxService() override;
    MessageBoxService(const MessageBoxService &) = delete;
    MessageBoxService &operator=(const MessageBoxService &) = delete;

    MsgAnswer show(MsgKind kind, const QString &text, MsgButtons buttons,
                   const QString &title = {}) override;
};
