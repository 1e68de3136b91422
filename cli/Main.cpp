// tarnwick: builds an installer from the command line, as the builder's Create does.
#include <stdio.h>
#include <stdlib.h>

#include "Arguments.h"
#include "BuildCommand.h"
#include "ConsoleText.h"

namespace {

class StandardStreams : public Console {
public:
    void Out(const String& line) { Write(stdout, line); }
    void Err(const String& line) { Write(stderr, line); }
private:
    static void Write(FILE* stream, const String& line) {
        WriteConsoleText(stream, line);
        if (line.IsEmpty() || line[line.Length() - 1] != '\n') fputc('\n', stream);
        fflush(stream);
    }
};

}  // namespace

int main(int argc, char** argv) {
    StandardStreams console;
    int count = 0;
    const char* const* arguments = Utf8Arguments(argc, argv, &count);
    return RunCommand(count, arguments, getenv("SOURCE_DATE_EPOCH"), console);
}
