#pragma once

#include <QString>

// Starting the command of an alarm point, the action command of an alarm line and the command
// of a page command button. A command is a program, a program with arguments, or a page file
// (".DFF"), which is opened in a viewer process of its own. The program is started directly,
// never through a shell: its arguments reach it as they are written.
namespace CommandLaunch {

// Commands of this length or longer are refused.
constexpr int MaxLength = 256;

// The command line for command (shorter than MaxLength):
// - with a blank: unchanged (a program with its arguments);
// - a page file: the viewer of the program's directory with the page, taken as written when
//   it has a directory and exists, else from the page's directory;
// - otherwise the command when that file exists, else its file name alone (found on the path).
// Paths holding a blank are quoted.
QString commandLine(const QString &command);

// Starts command. A command that is too long or could not be started is reported in an
// information message box with a Cancel button; false then.
bool start(const QString &command);

} // namespace CommandLaunch
