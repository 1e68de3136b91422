#include "framework/CodePage.h"

// A native build has no system code page to ask; text without a stated encoding is
// taken as Windows-1252, the code page of Western Windows systems.
const AnsiCodePage& SystemAnsiCodePage() { return Windows1252CodePage(); }
