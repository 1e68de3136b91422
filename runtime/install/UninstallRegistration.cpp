/*
 * Writes and removes the registry key that lists the product in Add/Remove Programs.
 * RegisterUninstaller tries the machine's root and then the user's; WriteEntry deletes a key it
 * could not fill before the next root is tried. The root it returns is the one to give
 * UnregisterUninstaller, which compares the stored InstallLocation before it deletes.
 */
#include "UninstallRegistration.h"

#include "framework/Scoped.h"

namespace {

bool SetText(HKEY key, const WideChar* name, const String& value) {
    // The size is in bytes and counts the terminating null: "abc" is stored as 8 bytes.
    return ::RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)value.c_str(),
                            (DWORD)(value.Length() + 1) * sizeof(WideChar)) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const WideChar* name, DWORD value) {
    return ::RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value)
        == ERROR_SUCCESS;
}

bool WriteEntry(HKEY root, const UninstallEntry& entry) {
    String path = UninstallKeyPath(entry.productName);
    ::RegDeleteKeyW(root, path.c_str());
    ScopedRegKey key;
    if (::RegCreateKeyExW(root, path.c_str(), 0, 0, 0, KEY_SET_VALUE, 0, key.Out(), 0)
        != ERROR_SUCCESS)
        return false;
    // The quotes keep a path with blanks in one piece, so that /S can follow as a separate
    // argument: "C:\My App\Uninstall.exe" /S.
    String quoted = "\"";
    quoted += entry.uninstaller;
    quoted += "\"";
    // The chain stops at the first value that fails; an empty icon or version is skipped and
    // counts as success.
    bool ok = SetText(key, L"DisplayName", entry.productName)
           && SetText(key, L"UninstallString", quoted)
           && SetText(key, L"QuietUninstallString", quoted + " /S")
           && SetText(key, L"InstallLocation", entry.installLocation)
           && (entry.displayIcon.IsEmpty() || SetText(key, L"DisplayIcon", entry.displayIcon))
           && (entry.displayVersion.IsEmpty()
               || SetText(key, L"DisplayVersion", entry.displayVersion))
           && SetNumber(key, L"EstimatedSize", entry.estimatedSizeKb)
           && SetNumber(key, L"NoModify", 1)
           && SetNumber(key, L"NoRepair", 1);
    key.Close();
    if (!ok) ::RegDeleteKeyW(root, path.c_str());
    return ok;
}

}  // namespace

String UninstallKeyPath(const String& productName) {
    return String("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + productName;
}

HKEY RegisterUninstaller(const UninstallEntry& entry) {
    if (WriteEntry(HKEY_LOCAL_MACHINE, entry)) return HKEY_LOCAL_MACHINE;
    if (WriteEntry(HKEY_CURRENT_USER, entry)) return HKEY_CURRENT_USER;
    return 0;
}

bool UnregisterUninstaller(HKEY root, const String& productName,
                           const String& installLocation) {
    String path = UninstallKeyPath(productName);
    ScopedRegKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS)
        return true;
    String location;
    DWORD size = (MAX_PATH + 1) * sizeof(WideChar), type = 0;   // in bytes
    WideChar* buffer = location.GetBuffer(MAX_PATH);
    bool read = buffer && ::RegQueryValueExW(key, L"InstallLocation", 0, &type, (BYTE*)buffer,
                                             &size) == ERROR_SUCCESS && type == REG_SZ;
    if (buffer) location.ReleaseBuffer(read ? -1 : 0);
    key.Close();
    // A value that is missing, too long for the buffer or not REG_SZ leaves `location` empty,
    // which does not match a real folder, so the key stays.
    if (!location.EqualsNoCase(installLocation)) return true;
    return ::RegDeleteKeyW(root, path.c_str()) == ERROR_SUCCESS;
}

const char* RootName(HKEY root) { return root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU"; }
