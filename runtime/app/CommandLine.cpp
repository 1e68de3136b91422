#include "CommandLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// The text after `name` when `text` starts with it, compared without regard to case
// (the names are ASCII, so no locale's case rules apply); otherwise 0.
const char* AfterName(const char* text, const char* name) {
    for (; *name; ++text, ++name) {
        char a = *text, b = *name;
        if (a >= 'a' && a <= 'z') a -= 'a' - 'A';
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        if (a != b) return 0;
    }
    return text;
}

// A bare word ends at a blank; /LOG= may quote its value to hold blanks.
const char* ReadValue(const char* p, String& value, bool& valid) {
    if (*p == '"') {
        const char* start = ++p;
        while (*p && *p != '"') ++p;
        if (!*p) valid = false;
        value.Assign(start, (int)(p - start));
        return *p ? p + 1 : p;
    }
    const char* start = p;
    while (*p && !IsBlank(*p)) ++p;
    value.Assign(start, (int)(p - start));
    return p;
}

unsigned TaskBit(const char* name, int length) {
    static const char* const names[] = {"desktop", "startmenu", "startup"};
    for (unsigned i = 0; i < 3; ++i) {
        const char* after = AfterName(name, names[i]);
        if (after && after - name == length) return 1u << i;
    }
    return 0;
}

// "desktop,startmenu,startup", any subset in any order; empty for none.
bool ParseTasks(const String& list, unsigned& tasks) {
    tasks = 0;
    const char* p = list.c_str();
    while (*p) {
        const char* start = p;
        while (*p && *p != ',') ++p;
        unsigned bit = TaskBit(start, (int)(p - start));
        if (!bit) return false;
        tasks |= bit;
        if (*p == ',' && !*++p) return false;
    }
    return true;
}

}  // namespace

CommandLine ParseArguments(const char* arguments) {
    CommandLine line;
    const char* p = SkipBlanks(arguments ? arguments : "");
    while (*p) {
        const char* value;
        const char* end = p;
        while (*end && !IsBlank(*end)) ++end;
        int length = (int)(end - p);
        if ((value = AfterName(p, "/D="))) {
            // The rest of the line is the folder: nothing may follow it.
            const char* last = value;
            while (*last) ++last;
            while (last > value && IsBlank(last[-1])) --last;
            line.destination.Assign(value, (int)(last - value));
            line.hasDestination = true;
            if (line.destination.IsEmpty()) line.valid = false;
            break;
        }
        if ((value = AfterName(p, "/TASKS="))) {
            String list;
            p = ReadValue(value, list, line.valid);
            line.hasTasks = true;
            if (!ParseTasks(list, line.tasks)) line.valid = false;
        } else if ((value = AfterName(p, "/LOG="))) {
            p = ReadValue(value, line.logPath, line.valid);
            if (line.logPath.IsEmpty()) line.valid = false;
        } else {
            if (length == 2 && AfterName(p, "/S")) line.silent = true;
            else if (length == 2 && AfterName(p, "/?")) line.usage = true;
            else line.valid = false;
            p = end;
        }
        p = SkipBlanks(p);
    }
    return line;
}

const char* SkipProgramName(const char* commandLine) {
    const char* p = commandLine ? commandLine : "";
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && !IsBlank(*p)) ++p;
    }
    return SkipBlanks(p);
}
