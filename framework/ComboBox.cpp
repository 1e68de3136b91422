/*
 * Reads a list entry in two messages, length then text; an error from either gives an empty
 * string.
 */
#include "ComboBox.h"

String ComboBox::GetLBText(int index) const {
    String text;
    int length = (int)Send(CB_GETLBTEXTLEN, index);
    if (length <= 0) return text;
    WideChar* buffer = text.GetBuffer(length);
    if (!buffer) return text;
    int copied = (int)Send(CB_GETLBTEXT, index, (LPARAM)buffer);
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}
