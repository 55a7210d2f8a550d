// The settings on Linux: the INI file that QSettings keeps for organisation "Oxwald",
// application "Tesselo". Reads fall back from the user's file to the machine-wide one;
// writes go to the user's file.
#include "SettingsStore.h"

#include "startup/Failures.h"

#include <QSettings>

namespace {

constexpr const char* ValueName = "MaxSize";

}  // namespace

std::string LoadMaxSize()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Oxwald", "Tesselo");
    if (settings.status() != QSettings::NoError) throw FailedToGetData(ValueName);
    const QVariant value = settings.value(ValueName);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) throw InvalidDataType(ValueName);
    return value.toString().toStdString();
}

void SaveMaxSize(const std::string& text)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Oxwald", "Tesselo");
    settings.setValue(ValueName, QString::fromStdString(text));
    settings.sync();
    if (settings.status() != QSettings::NoError) throw FailedToSetData(ValueName);
}
