// The settings in the registry: HKEY_LOCAL_MACHINE\Software\Oxwald\Tesselo, values "MaxSize" and
// "RecoveryPieces".
#include "settings/SettingsText.h"

#include "failures/Failures.h"

#include <windows.h>
#include <vector>

namespace {

constexpr const char* KeyPath = "Software\\Oxwald\\Tesselo";

// The settings key, opened with creation allowed for one read or write. When it cannot be
// opened, every value access through it fails.
class SettingsKey {
public:
    SettingsKey()
    {
        // The destructor closes only a handle that is not null, so a failed open must leave null
        // here.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key_, nullptr) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~SettingsKey()
    {
        if (key_) RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    HKEY Handle() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

std::string LoadSettingText(const char* valueName)
{
    SettingsKey key;
    DWORD size = 0;
    // With no data buffer, this call asks only for the size in bytes, which the buffer below
    // needs. An empty value ends here too.
    if (!key.Handle() || RegQueryValueExA(key.Handle(), valueName, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};

    std::vector<char> data(size);
    DWORD type = 0;
    if (RegQueryValueExA(key.Handle(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        throw FailedToGetData(valueName);
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw InvalidDataType(valueName);

    // The second query sets size to the bytes it really wrote, which can be fewer than the first
    // one announced.
    data.resize(size);
    std::string text(data.begin(), data.end());
    // A registry text may be stored with or without its closing null: the four bytes of "700" and
    // a null give "700", and without a null, find returns npos and substr keeps everything.
    return text.substr(0, text.find('\0'));
}

void SaveSettingText(const char* valueName, const std::string& text)
{
    SettingsKey key;
    // The size counts the closing null, as REG_SZ requires: "700" is stored as 4 bytes.
    if (!key.Handle() || RegSetValueExA(key.Handle(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                        static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
        throw FailedToSetData(valueName);
}
