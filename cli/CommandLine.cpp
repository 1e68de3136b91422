/*
 * Turns the argument list into CommandOptions, or into an error text for the first thing wrong.
 * Each argument is either the word build or an option; kOptions decides whether the option takes a
 * value, and Apply checks and stores it. The --windows list has its own parser, which tries labels
 * and then a single number. Rules that span several options, such as --store needing --project,
 * are tested once the whole list is read.
 */
#include "CommandLine.h"

#include <stdlib.h>
#include <string.h>

#include "package/EntryCompressor.h"
#include "package/TargetOsMask.h"

// The options stand here, in kOptions and in the branches of Apply, and nothing ties the three
// together: a new option must be added to each.
const char* UsageText() {
    return
        "Usage: tarnwick build [options]\n"
        "Builds a Tarnwick installer from a project given by options, or from a project\n"
        "file written by the builder (CreateSetup.ini).\n"
        "\n"
        "Project:\n"
        "  --name NAME          product name (required without --store)\n"
        "  --add FILE           a file to ship; repeat for more, in order\n"
        "  --add DIR            a folder with everything in it, under its own name\n"
        "  --add 'DIR/*'        what the folder holds, at the top level\n"
        "  --license FILE       license text shown before installing\n"
        "  --info FILE          information text shown before installing\n"
        "  --web-caption TEXT   caption of the web link on the welcome page\n"
        "  --web-url URL        address the link opens\n"
        "  --windows LIST       Windows versions the installer runs on: comma-separated\n"
        "                       95,98,ME,NT35,NT4,2K,XP,2K3,Vista,7,8,8.1,10,11, or the\n"
        "                       bits as a number (641 or 0x281; a label wins, so 10 is\n"
        "                       Windows 10)\n"
        "                       (default: all of them)\n"
        "  --output FILE        the installer to write (required)\n"
        "  --compression lzma|deflate\n"
        "                       lzma: the smallest installer; deflate: the fastest build\n"
        "                       (default: lzma, or the project file's setting)\n"
        "  --store FILE --project NAME\n"
        "                       take the project from a section of a project file; paths\n"
        "                       in it are relative to its folder, and options given beside\n"
        "                       it replace its values\n"
        "\n"
        "  --jobs N             compress on N threads at once (default: one per\n"
        "                       processor); the installer is the same for any N\n"
        "  --quiet              print nothing but errors\n"
        "  --help               show this text\n"
        "  --version            show the version\n"
        "\n"
        "Time stamps that are not the input files' own come from SOURCE_DATE_EPOCH when it\n"
        "is set (and no input time is recorded later than it), else are 1980-01-01 00:00 UTC.\n"
        "Exit codes: 0 written, 1 the build failed, 2 bad usage.\n";
}

// Labels first: "95" and "98" are labels, not the numbers 95 and 98.
static bool ParseLabels(const char* text, int& mask) {
    // On false the mask may hold the bits of the labels before the bad one, so it counts only
    // after true.
    mask = 0;
    const char* at = text;
    for (;;) {
        // "XP,7" gives the label XP up to the comma, then 7 up to the end, and their bits are
        // joined. One label without a bit fails the whole list.
        const char* comma = strchr(at, ',');
        String label;
        if (!String::FromUtf8(at, comma ? (int)(comma - at) : (int)strlen(at), label)) return false;
        unsigned bit = OsBitOfBoxLabel(label);
        if (!bit) return false;
        mask |= (int)bit;
        if (!comma) return true;
        at = comma + 1;
    }
}

bool ParseWindowsList(const String& list, int& mask) {
    Utf8Text bytes(list);
    const char* text = bytes.c_str();
    if (ParseLabels(text, mask)) return true;
    char* end = 0;
    // strtoull would skip leading spaces and take a sign, so the first character must be a digit.
    if (text[0] < '0' || text[0] > '9') return false;
    // Base 0 reads the prefix: 0x281 is 2 * 256 + 8 * 16 + 1 = 641, and a leading 0 means octal,
    // so 010 is 8.
    unsigned long long value = strtoull(text, &end, 0);
    // Text left after the number, as in 641x, or a value wider than 32 bits is refused.
    if (*end || value > 0xFFFFFFFFull) return false;
    mask = (int)(unsigned)value;
    return true;
}

namespace {

enum OptionKind { FLAG, VALUE };

struct Option {
    const char* name;
    OptionKind kind;
};

// The kind matters to the parser: a VALUE option without '=' takes the next argument with it, a
// FLAG must not carry a value.
const Option kOptions[] = {
    {"--name", VALUE},   {"--add", VALUE},         {"--license", VALUE},
    {"--info", VALUE},   {"--web-caption", VALUE}, {"--web-url", VALUE},
    {"--windows", VALUE}, {"--output", VALUE},     {"--store", VALUE},
    {"--project", VALUE}, {"--quiet", FLAG},       {"--help", FLAG},
    {"--version", FLAG},  {"--jobs", VALUE},       {"--compression", VALUE},
};

const Option* FindOption(const String& name) {
    for (unsigned i = 0; i < sizeof(kOptions) / sizeof(kOptions[0]); ++i)
        if (name == kOptions[i].name) return &kOptions[i];
    return 0;
}

// Expects a name that FindOption knows; any other would pass without effect. --add collects its
// values in order, while a repeated --jobs or --compression replaces the earlier one.
bool Apply(const String& name, const String& value, CommandOptions& options, String& error) {
    if (name == "--name") options.name.Set(value);
    else if (name == "--add") { options.filesGiven = true; options.files.Add(value); }
    else if (name == "--license") options.license.Set(value);
    else if (name == "--info") options.info.Set(value);
    else if (name == "--web-caption") options.webCaption.Set(value);
    else if (name == "--web-url") options.webUrl.Set(value);
    else if (name == "--output") options.output.Set(value);
    else if (name == "--store") options.storePath = value;
    else if (name == "--project") options.projectName = value;
    else if (name == "--quiet") options.quiet = true;
    else if (name == "--help") options.help = true;
    else if (name == "--version") options.version = true;
    else if (name == "--jobs") {
        Utf8Text digits(value);
        const char* text = digits.c_str();
        char* end = 0;
        // A first character other than 1 to 9 leaves jobs at 0, which refuses 0, 04 and -4. end is
        // then still null, so the test of jobs must come before *end.
        unsigned long jobs = text[0] >= '1' && text[0] <= '9' ? strtoul(text, &end, 10) : 0;
        if (!jobs || *end || jobs > COMPRESSION_MOST_WORKERS) {
            error = String::Format("option '--jobs' needs a number from 1 to %u, not '%s'",
                                   (unsigned)COMPRESSION_MOST_WORKERS, value.c_str());
            return false;
        }
        options.jobs = (unsigned)jobs;
    } else if (name == "--compression") {
        if (value == "lzma") options.compression = PACKAGE_LZMA;
        else if (value == "deflate") options.compression = PACKAGE_DEFLATE;
        else {
            error = "option '--compression' needs lzma or deflate, not '" + value + "'";
            return false;
        }
        options.compressionGiven = true;
    } else if (name == "--windows") {
        if (!ParseWindowsList(value, options.windows)) {
            error = "unknown Windows versions '" + value + "' in --windows (give labels of "
                    "95,98,ME,NT35,NT4,2K,XP,2K3,Vista,7,8,8.1,10,11 separated by commas, or a number)";
            return false;
        }
        options.windowsGiven = true;
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandOptions& options, String& error) {
    bool command = false;
    for (int i = 0; i < argc; ++i) {
        // File names reach the package as the file system gives them: text that is not
        // UTF-8 would have to be guessed at.
        String argument;
        if (!String::FromUtf8(argv[i], (int)strlen(argv[i]), argument)) {
            error = "argument '" + String(argv[i]) + "' is not valid UTF-8";
            return false;
        }
        // A single dash is no option here, so -q is an unexpected argument. The word build is
        // accepted once, before, between or after the options.
        if (argument.Length() < 2 || argument[0] != '-' || argument[1] != '-') {
            if (!command && argument == "build") { command = true; continue; }
            error = "unexpected argument '" + argument + "'; try 'tarnwick --help'";
            return false;
        }
        // --name=VALUE as well as --name VALUE.
        int equals = -1;
        // The first '=' splits, so --web-caption=a=b has the value a=b.
        for (int c = 0; c < argument.Length(); ++c)
            if (argument[c] == '=') { equals = c; break; }
        String name = equals < 0 ? argument : argument.Left(equals);
        const Option* option = FindOption(name);
        if (!option) {
            error = "unknown option '" + name + "'; try 'tarnwick --help'";
            return false;
        }
        String value;
        if (option->kind == VALUE) {
            // --name= gives an empty value and leaves the next argument alone. Without '=' the
            // next argument is the value even if it starts with dashes, and ++i keeps it from
            // being read as an option.
            if (equals >= 0) value = argument.Mid(equals + 1);
            else if (i + 1 < argc) {
                if (!String::FromUtf8(argv[i + 1], (int)strlen(argv[i + 1]), value)) {
                    error = "the value of '" + name + "', '" + String(argv[i + 1])
                          + "', is not valid UTF-8";
                    return false;
                }
                ++i;
            }
            else {
                error = "option '" + name + "' needs a value";
                return false;
            }
        } else if (equals >= 0) {
            error = "option '" + name + "' takes no value";
            return false;
        }
        if (!Apply(name, value, options, error)) return false;
    }
    // Help and version need neither the command nor a matched --store, so they return before those
    // checks; a bad option anywhere in the list has failed by now.
    if (options.help || options.version) return true;
    if (!command) {
        error = "no command given; try 'tarnwick --help'";
        return false;
    }
    // Unequal emptiness means that just one of the two was given.
    if (options.storePath.IsEmpty() != options.projectName.IsEmpty()) {
        error = "--store and --project go together";
        return false;
    }
    return true;
}
