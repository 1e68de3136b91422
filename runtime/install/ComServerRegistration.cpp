#include <windows.h>

#include "framework/StartProgram.h"
#include "runtime/install/Installation.h"
#include "runtime/install/KnownFolders.h"
#include "runtime/install/PeImage.h"

// Registers a shipped COM server through the system's registration program of its own
// kind (32- or 64-bit), without waiting for it. Whether it is a server is read from its
// export table: loading it to look would run its code inside the installer. The program
// is started by its full path in the system folder: a bare name would be looked for in
// the installer's own folder first, where a planted Regsvr32.exe beside a downloaded
// installer would run instead. A 64-bit server on a system without a 64-bit registration
// program is left alone, as a file that is no server is.
ServerRegistration RegisterComServer(const String& path) {
    String program, command;
    if (!ServerCommand(path, "/s", program, command)) return NOT_A_SERVER;
    return StartProgram(program, command, SW_SHOW) ? REGISTRATION_STARTED
                                                                   : REGISTRATION_NOT_STARTED;
}

bool ServerCommand(const String& path, const char* options, String& program,
                   String& command) {
    PeImageFacts image;
    if (!InspectPeFile(path, image) || !image.exportsRegisterServer
        || !GetRegistrationProgram(image.is64Bit, program))
        return false;
    // Appended piece by piece: no temporary for each.
    command = "\"";
    command += program;
    command += "\" ";
    command += options;
    command += " \"";
    command += path;
    command += "\"";
    return true;
}
