#pragma once

#include <QString>

// The special-directories seam: the program's own directory and the settings directory that
// stands for the classic "Windows directory" of the INI files.
class SystemDirs
{
public:
    virtual ~SystemDirs() = default;

    // Directory of the program file.
    virtual QString exeDir() const = 0;
    // $PANO_SYSDIR when set, else ~/.config/pano.
    virtual QString settingsDir() const = 0;

    static SystemDirs &instance();
    // Installs dirs (not owned); nullptr restores the standard directories.
    static void install(SystemDirs *dirs);
};

class StandardDirs : public SystemDirs
{
public:
    QString exeDir() const override;
    QString settingsDir() const override;
};
