#pragma once
#include <windows.h>

#include "String.h"

// Shows a modal message box titled with the executable's file name without extension,
// the title every box of a program without an application title carries. A box asked
// for no icon of its own shows the warning icon. Returns the button pressed.
int ShowMessage(const String& text, UINT type = MB_OK);

// Unit tests record boxes instead of showing them. The sink gets the final title and
// type and returns the button the "user" pressed.
typedef int (*MessageSink)(const WideChar* text, const WideChar* title, UINT type);
void SetMessageSink(MessageSink sink);

// The executable's file name without folder and extension ("Tarnwick" for Tarnwick.exe).
String GetModuleTitle();
