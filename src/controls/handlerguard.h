#pragma once

#include <functional>

// Runs the work of an event handler. An Exception it raises ("Value above max value") is shown
// the way the application's default handler shows it, an error box with the message, and the
// program goes on: exceptions must not travel through Qt's event dispatch.
void runGuarded(const std::function<void()> &work);
