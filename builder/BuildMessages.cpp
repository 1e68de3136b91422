/*
 * Turns a build's outcome and its running counts into text for the author. One function maps each
 * failure code to a sentence, filled in with the paths, detail or limit the result carries; the
 * other joins file counts, amounts and a percentage into one line. Neither keeps state.
 */
#include "BuildMessages.h"

String BuildFailureMessage(const BuildResult& result) {
    const String& path = result.path;
    // Success ends at the empty string below, as would a code without a case here, so a new
    // failure code needs its own sentence.
    switch (result.failure) {
    case BUILD_OK: break;
    case BUILD_NO_MEMORY: return "Could not build the installer: not enough memory.";
    case BUILD_SETTINGS_NOT_ADDED: return "Could not add the project settings to the package.";
    case BUILD_LICENSE_UNREADABLE: return "Could not read the license file " + path + ".";
    case BUILD_INFO_UNREADABLE: return "Could not read the information file " + path + ".";
    // Here path holds the project name, not a file path.
    case BUILD_BAD_PROJECT_NAME:
        return "The project name " + path + " cannot be a folder name: " + result.detail + ".";
    case BUILD_INPUT_NAME_NOT_ALLOWED:
        return "Could not add input file " + path + ": its name cannot be installed ("
             + result.detail + ").";
    case BUILD_INPUTS_SHARE_A_NAME:
        return "Input files " + path + " and " + result.otherPath
             + " would be installed as one file: please keep only one of them.";
    case BUILD_INPUT_UNREADABLE: return "Could not read input file " + path + ".";
    case BUILD_INPUT_FOLDER_UNREADABLE: return "Could not read input folder " + path + ".";
    case BUILD_INPUT_WITHOUT_NAME:
        return "Could not add input file " + path + ": its path ends without a file name.";
    case BUILD_TOO_MANY_FILES:
        return "Could not add input file " + path + ": an installer holds at most "
             + String::GroupedDigits(result.limit) + " files.";
    case BUILD_INPUT_NOT_ADDED: return "Could not add input file " + path + " to the package.";
    case BUILD_OUTPUT_FOLDER_MISSING: return String::Format("Could not create directory %s.", path.c_str());
    case BUILD_OUTPUT_NOT_CREATED: return "Could not create output file " + path;
    case BUILD_RUNTIME_MISSING:
        return "Could not find the installer runtime (resource IDR_EXE/130) in the builder.";
    case BUILD_PACKAGE_NOT_FINISHED: return "Could not finish the package.";
    case BUILD_RUNTIME_NOT_EXTENDABLE:
        return "Could not open output file " + path + " to store the package in it.";
    case BUILD_OUTPUT_NOT_WRITTEN:
        // The detail is optional here: when it is empty, the sentence ends after the path.
        if (*result.detail) return "Could not write output file " + path + ": " + result.detail + ".";
        return "Could not write output file " + path + ".";
    case BUILD_CANCELLED: return "Creating " + path + " was cancelled.";
    }
    return String();
}

// Megabytes with one decimal, cut rather than rounded, so that no figure shows more than
// is done; kilobytes for a build below one megabyte.
static String AmountText(uint64_t bytes, bool kilobytes) {
    if (kilobytes) return String::Format("%I64u", (unsigned long long)(bytes / 1024));
    // 1,600,000 bytes give 16,000,000 / 1,048,576 = 15 tenths, shown as 1.5.
    uint64_t tenths = bytes * 10 / (1024 * 1024);
    return String::Format("%I64u.%u", (unsigned long long)(tenths / 10), (unsigned)(tenths % 10));
}

String BuildProgressText(unsigned files, unsigned totalFiles, uint64_t bytes,
                         uint64_t totalBytes) {
    // Bytes decide when there are any; with only empty files the file count does, so 3 of 4 gives
    // 75, and a build with neither shows 100.
    unsigned percent = totalBytes ? (unsigned)(bytes * 100 / totalBytes)
                     : totalFiles ? files * 100 / totalFiles : 100;
    // The total picks the unit for both amounts, so that they stay comparable: a total of
    // 1,048,575 bytes shows as 1023 KB, one byte more as 1.0 MB.
    bool kilobytes = totalBytes < 1024 * 1024;
    return String::Format("%u/%u files, ", files, totalFiles) + AmountText(bytes, kilobytes) + "/"
         + AmountText(totalBytes, kilobytes) + (kilobytes ? " KB, " : " MB, ")
         + String::Format("%u %%", percent);
}
