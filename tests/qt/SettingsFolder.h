// The program's settings in a temporary folder: QSettings reads and writes the per-user and
// the machine-wide INI files there.
#pragma once

#include "TestFiles.h"

#include <QSettings>

class SettingsFolder {
public:
    SettingsFolder()
    {
        MakeFolder(folder_ / "user/Oxwald");
        MakeFolder(folder_ / "system");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder_ / "user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString::fromStdString(folder_ / "system"));
    }

    // The per-user file, where the program saves what it remembers.
    std::string File() const { return folder_ / "user/Oxwald/Tesselo.ini"; }
    void Remember(const std::string& size) const { WriteWholeFile(File(), "[General]\nMaxSize=" + size + "\n"); }
    // The size and the recovery pieces.
    void Remember(const std::string& size, const std::string& recovery) const
    {
        WriteWholeFile(File(), "[General]\nMaxSize=" + size + "\nRecoveryPieces=" + recovery + "\n");
    }
    // The file's bytes, or "none" when there is no file.
    std::string Contents() const { return FileExists(File()) ? ReadWholeFile(File()) : "none"; }

private:
    TempFolder folder_;
};
