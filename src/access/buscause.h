#pragma once

#include <QString>

// Why a bus operation gave no valid answer. Callers go on testing the error word that every bus
// call returns (0 = valid answer); the cause travels beside it for those who explain a failure to
// an engineer: the logs, kivoctl, the bus search and the configuration transfer.
enum class BusCause
{
    None,         // a valid answer
    Pending,      // a standing request that has not been carried out yet
    NoConnection, // the port is not open, or the gateway cannot be reached
    TimeOut,      // no answer within the waiting time
    BadAnswer,    // an answer came, but not a valid one
    LateAnswer,   // only answers to earlier requests came within the waiting time
    SilentModule, // the bus was reached, the module did not answer
};

// A short text for logs and messages ("the module does not answer").
QString busCauseText(BusCause cause);
