/*
 * Turns the installer's command line into a CommandLine. SkipProgramName drops the program's name,
 * then ParseArguments walks the rest option by option, with AfterName to recognise a name and
 * ReadValue to take its value. An error only clears valid and parsing goes on, so the caller
 * learns of the other options too. /D= ends the walk, as it takes all that is left.
 */
#include "CommandLine.h"

namespace {

bool IsBlank(WideChar c) { return c == ' ' || c == '\t'; }

const WideChar* SkipBlanks(const WideChar* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// The text after `name` when `text` starts with it, compared without regard to case
// (the names are ASCII, so no locale's case rules apply); otherwise 0.
const WideChar* AfterName(const WideChar* text, const char* name) {
    // The end of text differs from every letter of name, so a text that is too short returns 0
    // before it is read past its end.
    for (; *name; ++text, ++name) {
        WideChar a = *text, b = (WideChar)*name;
        if (a >= 'a' && a <= 'z') a -= 'a' - 'A';
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        if (a != b) return 0;
    }
    return text;
}

// A bare word ends at a blank; /LOG= may quote its value to hold blanks.
const WideChar* ReadValue(const WideChar* p, String& value, bool& valid) {
    // With no closing quote the value runs to the end of the line, and the line is marked invalid.
    if (*p == '"') {
        const WideChar* start = ++p;
        while (*p && *p != '"') ++p;
        if (!*p) valid = false;
        value.Assign(start, (int)(p - start));
        // No blank is required after the closing quote: in /LOG="a b"/S the /S is read as the next
        // option.
        return *p ? p + 1 : p;
    }
    const WideChar* start = p;
    while (*p && !IsBlank(*p)) ++p;
    value.Assign(start, (int)(p - start));
    return p;
}

// The position in names gives the bit, 1, 2 or 4, so the order must match the TASK_ values.
unsigned TaskBit(const WideChar* name, int length) {
    static const char* const names[] = {"desktop", "startmenu", "startup"};
    for (unsigned i = 0; i < 3; ++i) {
        const WideChar* after = AfterName(name, names[i]);
        // AfterName accepts a longer word too, so the length must match as well: "desktops" has 8
        // characters, the name only 7, and it is refused.
        if (after && after - name == length) return 1u << i;
    }
    return 0;
}

// "desktop,startmenu,startup", any subset in any order; empty for none.
bool ParseTasks(const String& list, unsigned& tasks) {
    tasks = 0;
    const WideChar* p = list.c_str();
    while (*p) {
        const WideChar* start = p;
        while (*p && *p != ',') ++p;
        unsigned bit = TaskBit(start, (int)(p - start));
        // An empty item has no bit either, so a leading or doubled comma is refused.
        if (!bit) return false;
        tasks |= bit;
        // Steps over the comma; one with nothing after it is an error. A task named twice just
        // sets its bit again.
        if (*p == ',' && !*++p) return false;
    }
    return true;
}

}  // namespace

CommandLine ParseArguments(const WideChar* arguments) {
    CommandLine line;
    static const WideChar kNothing[1] = {0};
    const WideChar* p = SkipBlanks(arguments ? arguments : kNothing);
    while (*p) {
        const WideChar* value;
        const WideChar* end = p;
        while (*end && !IsBlank(*end)) ++end;
        int length = (int)(end - p);
        if ((value = AfterName(p, "/D="))) {
            // The rest of the line is the folder: nothing may follow it.
            const WideChar* last = value;
            while (*last) ++last;
            while (last > value && IsBlank(last[-1])) --last;
            // "/D=C:\My App  " gives "C:\My App"; quotes would become part of the folder's name.
            line.destination.Assign(value, (int)(last - value));
            line.hasDestination = true;
            if (line.destination.IsEmpty()) line.valid = false;
            break;
        }
        if ((value = AfterName(p, "/TASKS="))) {
            String list;
            p = ReadValue(value, list, line.valid);
            line.hasTasks = true;
            // /TASKS= with nothing after it is valid and means no shortcuts, which hasTasks tells
            // apart from the option not being given.
            if (!ParseTasks(list, line.tasks)) line.valid = false;
        } else if ((value = AfterName(p, "/LOG="))) {
            p = ReadValue(value, line.logPath, line.valid);
            if (line.logPath.IsEmpty()) line.valid = false;
        } else {
            // The length check keeps a longer word that merely starts with /S, such as /Silent,
            // from counting as /S.
            if (length == 2 && AfterName(p, "/S")) line.silent = true;
            else if (length == 2 && AfterName(p, "/?")) line.usage = true;
            else line.valid = false;
            // Going on after an unknown word lets a later /S still silence the message about the
            // bad line.
            p = end;
        }
        p = SkipBlanks(p);
    }
    return line;
}

// A quoted name ends at its closing quote, so the blanks in "C:\My App\setup.exe" /S do not cut it
// short, and the result is /S.
const WideChar* SkipProgramName(const WideChar* commandLine) {
    static const WideChar kNothing[1] = {0};
    const WideChar* p = commandLine ? commandLine : kNothing;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && !IsBlank(*p)) ++p;
    }
    return SkipBlanks(p);
}
