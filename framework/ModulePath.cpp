#include "ModulePath.h"

String GetModulePath(HMODULE module) {
    String path;
    // The call cuts a path that does not fit without saying so but by filling the buffer.
    for (int size = MAX_PATH; size <= 32768; size *= 2) {
        WideChar* buffer = path.GetBuffer(size);
        if (!buffer) break;
        DWORD length = ::GetModuleFileNameW(module, buffer, (DWORD)size);
        if (length == 0) break;
        if ((int)length < size) {
            path.ReleaseBuffer((int)length);
            return path;
        }
    }
    path.Empty();
    return path;
}
