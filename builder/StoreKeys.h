#pragma once
// The keys and read sizes of the project store, shared by its reading and its writing.

namespace store {

// Buffer sizes of the reads: a value comes back cut to one character less.
const int kPathSize = 254;
const int kTextSize = 99;
const int kSectionListSize = 10000;

const char kLastKey[] = "last";
const char kCaptionKey[] = "webcaption";
const char kUrlKey[] = "webURL";
const char kLicenseKey[] = "agreement";
const char kInfoKey[] = "info";
const char kTargetOsKey[] = "winver";
const char kOutputKey[] = "out";
// "lzma" for LZMA, written after "out"; any other value, or none, means deflate: a project
// stored before the setting existed keeps deflate. A project not stored yet gets LZMA.
const char kCompressionKey[] = "compression";
const char kLzmaValue[] = "lzma";
const char kDefaultUrl[] = "< web site URL >";

}  // namespace store

