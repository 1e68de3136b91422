// tarnwick: builds an installer from the command line, as the builder's Create does.
#include <stdio.h>
#include <stdlib.h>

#include "BuildCommand.h"

namespace {

class StandardStreams : public Console {
public:
    void Out(const String& line) { Write(stdout, line); }
    void Err(const String& line) { Write(stderr, line); }
private:
    static void Write(FILE* stream, const String& line) {
        fputs(line.c_str(), stream);
        if (line.IsEmpty() || line[line.Length() - 1] != '\n') fputc('\n', stream);
        fflush(stream);
    }
};

}  // namespace

int main(int argc, char** argv) {
    StandardStreams console;
    return RunCommand(argc - 1, argv + 1, getenv("SOURCE_DATE_EPOCH"), console);
}
