/*
 * Reads an entry by asking for its length first; an error or an empty entry gives empty text.
 */
#include "ListBox.h"

String ListBox::GetText(int index) const {
    String text;
    int length = (int)Send(LB_GETTEXTLEN, index);
    if (length <= 0) return text;
    WideChar* buffer = text.GetBuffer(length);
    if (!buffer) return text;
    int copied = (int)Send(LB_GETTEXT, index, (LPARAM)buffer);
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}
