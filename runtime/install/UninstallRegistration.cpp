#include "UninstallRegistration.h"

#include "framework/Scoped.h"

namespace {

bool SetText(HKEY key, const char* name, const String& value) {
    return ::RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(),
                            (DWORD)value.Length() + 1) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const char* name, DWORD value) {
    return ::RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value)
        == ERROR_SUCCESS;
}

bool WriteEntry(HKEY root, const UninstallEntry& entry) {
    String path = UninstallKeyPath(entry.productName.c_str());
    ::RegDeleteKeyA(root, path.c_str());
    ScopedRegKey key;
    if (::RegCreateKeyExA(root, path.c_str(), 0, 0, 0, KEY_SET_VALUE, 0, key.Out(), 0)
        != ERROR_SUCCESS)
        return false;
    String quoted = "\"" + entry.uninstaller + "\"";
    bool ok = SetText(key, "DisplayName", entry.productName)
           && SetText(key, "UninstallString", quoted)
           && SetText(key, "QuietUninstallString", quoted + " /S")
           && SetText(key, "InstallLocation", entry.installLocation)
           && (entry.displayIcon.IsEmpty() || SetText(key, "DisplayIcon", entry.displayIcon))
           && (entry.displayVersion.IsEmpty()
               || SetText(key, "DisplayVersion", entry.displayVersion))
           && SetNumber(key, "EstimatedSize", entry.estimatedSizeKb)
           && SetNumber(key, "NoModify", 1)
           && SetNumber(key, "NoRepair", 1);
    key.Close();
    if (!ok) ::RegDeleteKeyA(root, path.c_str());
    return ok;
}

}  // namespace

String UninstallKeyPath(const char* productName) {
    return String("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + productName;
}

HKEY RegisterUninstaller(const UninstallEntry& entry) {
    if (WriteEntry(HKEY_LOCAL_MACHINE, entry)) return HKEY_LOCAL_MACHINE;
    if (WriteEntry(HKEY_CURRENT_USER, entry)) return HKEY_CURRENT_USER;
    return 0;
}

bool UnregisterUninstaller(HKEY root, const char* productName, const char* installLocation) {
    String path = UninstallKeyPath(productName);
    ScopedRegKey key;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS)
        return true;
    String location;
    DWORD size = MAX_PATH + 1, type = 0;
    char* buffer = location.GetBuffer(MAX_PATH);
    bool read = buffer && ::RegQueryValueExA(key, "InstallLocation", 0, &type, (BYTE*)buffer,
                                             &size) == ERROR_SUCCESS && type == REG_SZ;
    if (buffer) location.ReleaseBuffer(read ? -1 : 0);
    key.Close();
    if (!location.EqualsNoCase(installLocation)) return true;
    return ::RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

const char* RootName(HKEY root) { return root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU"; }
