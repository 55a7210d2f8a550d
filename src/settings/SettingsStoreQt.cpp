// The settings on Linux: the INI file that QSettings keeps for organisation "Oxwald",
// application "Tesselo". Reads fall back from the user's file to the machine-wide one;
// writes go to the user's file. A failure names the file it concerns.
#include "settings/SettingsText.h"

#include "failures/Failures.h"

#include <QSettings>

namespace {

// The failure with the file it concerns: "Failed to set data for 'MaxSize' in “/home/…”".
ERegistryException InFile(const ERegistryException& failure, const QSettings& settings)
{
    return ERegistryException(failure.Message() + " in “" + settings.fileName().toStdString() + "”", failure.Kind());
}

}  // namespace

std::string LoadSettingText(const char* valueName)
{
    // Each file read on its own, so that a failure names the one at fault.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings settings(QSettings(QSettings::IniFormat, scope, "Oxwald", "Tesselo").fileName(),
                           QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) throw InFile(FailedToGetData(valueName), settings);
        const QVariant value = settings.value(valueName);
        if (!value.isValid()) continue;
        if (value.typeId() != QMetaType::QString) throw InFile(InvalidDataType(valueName), settings);
        return value.toString().toStdString();
    }
    return {};
}

void SaveSettingText(const char* valueName, const std::string& text)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Oxwald", "Tesselo");
    settings.setValue(valueName, QString::fromStdString(text));
    settings.sync();
    if (settings.status() != QSettings::NoError) throw InFile(FailedToSetData(valueName), settings);
}
