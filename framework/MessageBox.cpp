#include "MessageBox.h"

#include "ModulePath.h"

static MessageSink s_sink = 0;

void SetMessageSink(MessageSink sink) { s_sink = sink; }

String GetModuleTitle() {
    String path = GetModulePath(0);
    int last = -1;
    for (int i = 0; i < path.Length(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') last = i;
    String title = path.Mid(last + 1);
    int dot = title.ReverseFind('.');
    return dot > 0 ? title.Left(dot) : title;
}

int ShowMessage(const String& text, UINT type) {
    if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    String title = GetModuleTitle();
    if (s_sink) return s_sink(text.c_str(), title.c_str(), type);
    // Owned by the active window of this thread, so that the box is modal to it.
    return ::MessageBoxW(::GetActiveWindow(), text.c_str(), title.c_str(), type);
}
