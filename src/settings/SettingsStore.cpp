/*
 * Loads and saves two settings as text, each under one key that its load and save must share.
 */
#include "settings/SettingsStore.h"

#include "settings/SettingsText.h"

std::string LoadMaxSize()
{
    return LoadSettingText("MaxSize");
}

std::string LoadRecoveryPieces()
{
    return LoadSettingText("RecoveryPieces");
}

void SaveMaxSize(const std::string& text)
{
    SaveSettingText("MaxSize", text);
}

void SaveRecoveryPieces(const std::string& text)
{
    SaveSettingText("RecoveryPieces", text);
}
