#include "framework/Scoped.h"
#include "runtime/install/Installation.h"
#include "runtime/system/ProcessFinder.h"
#include "runtime/reader/Package.h"

// The product's programs are its shipped ".exe" files at the top of the destination (a
// tree's own programs, in its folders, are not looked for); a process counts when its
// image name is one of theirs, whatever folder it was started from.
bool IsProductRunning(const Package& package, ProcessFinder& finder) {
    for (unsigned i = 0; i < package.GetFileCount(); ++i) {
        const String& name = package.GetFile(i).name;
        if (!HasExtension(name, L".exe") || name.ReverseFind('\\') >= 0) continue;
        DWORD processId = 0;
        ScopedHandle process(finder.FindProcess(name, &processId));
        if (process.IsSet()) return true;
    }
    return false;
}
