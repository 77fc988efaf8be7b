#pragma once

#include <QString>

// The program-launch seam: turns a command line into a started program.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;

    // Starts the program of commandLine detached; true when it was started.
    virtual bool start(const QString &commandLine) = 0;

    static ProgramLauncher &instance();
    // Installs launcher (not owned); nullptr restores the system launcher.
    static void install(ProgramLauncher *launcher);
};

class SystemLauncher : public ProgramLauncher
{
public:
    bool start(const QString &commandLine) override;
};
