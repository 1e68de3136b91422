// tarnwick: builds an installer from the command line, as the builder's Create does.
#include <stdio.h>
#include <stdlib.h>

#include "Arguments.h"
#include "BuildCommand.h"
#include "ConsoleText.h"

namespace {

// The progress line lives on stderr, and only when stderr is a terminal: every other line
// first clears it, and the next update draws it again below that line.
class StandardStreams : public Console {
public:
    StandardStreams() : m_terminal(IsTerminal(stderr)), m_progressLength(0) {}
    void Out(const String& line) { Write(stdout, line); }
    void Err(const String& line) { Write(stderr, line); }
    void Progress(const String& line) {
        if (!m_terminal || (line.IsEmpty() && !m_progressLength)) return;
        // Blanks over what is left of a longer line before it.
        String text = "\r" + line;
        for (int i = line.Length(); i < m_progressLength; ++i) text += ' ';
        if (line.IsEmpty()) text += '\r';
        WriteConsoleText(stderr, text);
        fflush(stderr);
        m_progressLength = line.Length();
    }

private:
    void Write(FILE* stream, const String& line) {
        if (m_progressLength) Progress(String());
        WriteConsoleText(stream, line);
        if (line.IsEmpty() || line[line.Length() - 1] != '\n') fputc('\n', stream);
        fflush(stream);
    }

    bool m_terminal;
    int m_progressLength;   // characters of the progress line shown, 0 when none is
};

}  // namespace

int main(int argc, char** argv) {
    StandardStreams console;
    int count = 0;
    const char* const* arguments = Utf8Arguments(argc, argv, &count);
    return RunCommand(count, arguments, getenv("SOURCE_DATE_EPOCH"), console);
}
