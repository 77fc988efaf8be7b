#pragma once

// Prepares the environment Qt reads before the application object exists: a private runtime
// directory when the session has none, and the off-screen platform when headless is set and
// no platform was chosen.
void prepareQtEnvironment(bool headless);
