// package/ and the store's reading on POSIX: the shared time helpers, the resource writer
// on the real runtime image, and the INI reading the command relies on.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "builder/ProfileReader.h"
#include "package/BinaryFields.h"
#include "package/ImageResources.h"
#include "package/PackageFormat.h"
#include "package/RuntimeImage.h"
#include "NativeFiles.h"
#include "tests/text/TestText.h"

namespace {

// A DOS date is years since 1980 << 9 | month << 5 | day, and the time is hour << 11 | minute << 5
// | second / 2. So 23:59:59 stores 59 / 2 = 29 and loses its odd second.
TEST(BinaryFields, DosDatesAreUtcAndBounded) {
    struct { uint32_t seconds; unsigned date, time; } cases[] = {
        {0, 1 << 5 | 1, 0},                                   // before 1980: the first day
        {315532800, 1 << 5 | 1, 0},                           // 1980-01-01 00:00:00
        {951782399, 20 << 9 | 2 << 5 | 28, 23 << 11 | 59 << 5 | 29},   // 2000-02-28 23:59:59
        {951868800, 20 << 9 | 3 << 5 | 1, 0},                 // 2000-03-01, after a leap day
        {1709164800, 44 << 9 | 2 << 5 | 29, 0},               // 2024-02-29
        {4294967295u, 126 << 9 | 2 << 5 | 7, 6 << 11 | 28 << 5 | 7},   // 2106-02-07 06:28:15
    };
    for (const auto& c : cases) {
        uint32_t dos = DosDateTimeFromUnix(c.seconds);
        EXPECT_EQ(c.date, dos >> 16) << c.seconds;
        EXPECT_EQ(c.time, dos & 0xFFFF) << c.seconds;
    }
    // The number of seconds is odd, so a round trip through the two-second DOS form would fail
    // here.
    EXPECT_EQ(1262304007u, UnixTimeFromFileTimeTicks(FileTimeTicksFromUnix(1262304007)));
    EXPECT_EQ(0u, UnixTimeFromFileTimeTicks(0)) << "1601 is before 1970";
}

// A private copy of the image, so that a test can damage it without touching the bytes others
// read.
std::string Runtime() {
    const unsigned char* bytes = 0;
    unsigned size = 0;
    EXPECT_TRUE(FindRuntimeImage(&bytes, &size));
    return std::string((const char*)bytes, size);
}

uint32_t At32(const std::string& image, size_t offset) {
    return GetLittle32((const unsigned char*)image.data() + offset);
}

// Adds `data` as the package resource and returns the new image, or an empty string for a result
// other than IMAGE_OK; tests that need the reason pass `result`. The resource borrows the bytes of
// `data`, which outlive the call.
std::string Added(const std::string& image, const std::string& data, ImageResult* result = 0,
                  const uint32_t* stamp = 0) {
    AddedResource resource = {PACKAGE_RESOURCE_TYPE, PACKAGE_RESOURCE_ID,
                              PACKAGE_RESOURCE_LANGUAGE,
                              (const unsigned char*)data.data(), (unsigned)data.size()};
    ByteBuffer out;
    ImageResult r = AddResourceToImage((const unsigned char*)image.data(), (unsigned)image.size(),
                                       resource, stamp, out);
    if (result) *result = r;
    return r == IMAGE_OK ? std::string((const char*)out.Data(), out.Size()) : std::string();
}

TEST(ImageResources, TheImageGrowsByTheResourceAndStaysConsistent) {
    std::string runtime = Runtime();
    std::string data(12345, 'p');
    uint32_t stamp = 1700000000;
    ImageResult result;
    std::string image = Added(runtime, data, &result, &stamp);
    ASSERT_EQ(IMAGE_OK, result);

    // 0x3C holds the offset of the PE header. Its 4-byte signature and the 20-byte file header put
    // the optional header at nt + 24; the time stamp is at nt + 8, the checksum at optional + 64.
    size_t nt = At32(image, 0x3C), optional = nt + 24;
    EXPECT_EQ(stamp, At32(image, nt + 8));
    EXPECT_EQ(ImageChecksum((const unsigned char*)image.data(), (unsigned)image.size(),
                            (unsigned)optional + 64), At32(image, optional + 64));
    // The last section (the relocations) ends the image, in memory and in the file.
    unsigned sections = GetLittle16((const unsigned char*)image.data() + nt + 6);
    size_t table = optional + GetLittle16((const unsigned char*)image.data() + nt + 20);
    // A section header takes 40 bytes, with the virtual size at 8, the virtual address at 12, the
    // raw size at 16 and the raw offset at 20.
    size_t last = table + 40 * (sections - 1);
    EXPECT_EQ(0, memcmp(image.data() + last, ".reloc", 6));
    uint32_t alignment = At32(image, optional + 32);
    uint32_t end = At32(image, last + 12) + At32(image, last + 8);
    // The image size is the end of the last section rounded up to the section alignment: with
    // 0x1000, an end of 0x5234 gives 0x6000, and 0x6000 stays as it is.
    EXPECT_EQ((end + alignment - 1) / alignment * alignment, At32(image, optional + 56));
    EXPECT_EQ(At32(image, last + 12), At32(image, optional + 96 + 5 * 8)) << "relocation directory";
    EXPECT_EQ(image.size(), (size_t)At32(image, last + 20) + At32(image, last + 16));
    // The relocations themselves are moved, not changed.
    size_t oldLast = At32(runtime, 0x3C) + 24 + GetLittle16((const unsigned char*)runtime.data() + At32(runtime, 0x3C) + 20) + 40 * (sections - 1);
    // `oldLast` is worked out with the new image's section count, so this comparison relies on the
    // runtime having the same number of sections.
    EXPECT_EQ(runtime.substr(At32(runtime, oldLast + 20), At32(runtime, oldLast + 16)),
              image.substr(At32(image, last + 20), At32(image, last + 16)));
    EXPECT_NE(std::string::npos, image.find(data));

    // Adding again replaces the entry: the same bytes as adding it once.
    EXPECT_EQ(image, Added(image, data, 0, &stamp));
    // Longer data takes the place of the old, and no copy of the old bytes may stay behind.
    std::string bigger = Added(image, std::string(20000, 'q'), 0, &stamp);
    EXPECT_EQ(std::string::npos, bigger.find(data));
}

TEST(ImageResources, DamagedOrUnsuitableImagesAreRefused) {
    std::string runtime = Runtime();
    std::string signedImage = runtime;
    size_t directories = At32(runtime, 0x3C) + 24 + 96;
    // Data directory 4 is the certificate table; a nonzero entry marks the image as signed.
    PutLittle32((unsigned char*)&signedImage[directories + 4 * 8], 0x200);   // a certificate
    std::string farHeader = runtime;
    PutLittle32((unsigned char*)&farHeader[0x3C], 0x7FFFFFF0);
    std::string badTree = runtime;
    // A section name fills 8 bytes, so its padding zeros are part of the search. The header's raw
    // offset, 20 bytes on, leads to the resource tree, whose root keeps its count of numeric ids
    // at 14.
    size_t rsrc = runtime.find(std::string(".rsrc\0\0\0", 8));
    ASSERT_NE(std::string::npos, rsrc);
    size_t tree = At32(runtime, rsrc + 20);
    PutLittle16((unsigned char*)&badTree[tree + 14], 0xFFFF);   // more entries than room

    struct { const char* label; std::string image; ImageResult expected; } cases[] = {
        {"text", "not an executable at all", IMAGE_NOT_AN_EXECUTABLE},
        {"empty", "", IMAGE_NOT_AN_EXECUTABLE},
        {"cut short", runtime.substr(0, 1024), IMAGE_NOT_AN_EXECUTABLE},
        {"header beyond the file", farHeader, IMAGE_NOT_AN_EXECUTABLE},
        {"damaged resource tree", badTree, IMAGE_NOT_AN_EXECUTABLE},
        {"signed", signedImage, IMAGE_UNSUPPORTED},
    };
    for (const auto& c : cases) {
        ImageResult result = IMAGE_OK;
        Added(c.image, "x", &result);
        EXPECT_EQ(c.expected, result) << c.label;
    }
}

// Sections and keys match without regard to case, blanks around names and values are dropped, and
// a matching pair of quotes is removed while a lone one stays. When a section name occurs twice
// the first is searched: `late` stands under the second and so yields the default.
TEST(ProfileReader, ReadsAsTheProfileFunctionsDo) {
    std::string folder = native::FreshFolder("profile");
    String path = (folder + "store.ini").c_str();
    ASSERT_TRUE(native::Write(folder + "store.ini",
        "[Demo]\r\n"
        "  add01 = C:\\Work\\a.txt  \r\n"
        "WEBcaption='quoted'\r\n"
        "webURL=\"half\r\n"
        "winver=-12\r\n"
        "long=0123456789\r\n"
        "empty=\r\n"
        "[demo]\r\n"
        "late=from the second section\r\n"
        "[ CONFIG ]\n"
        "last=Demo\n"));
    struct { const char* section; const char* key; const char* text; } cases[] = {
        {"demo", "ADD01", "C:\\Work\\a.txt"}, {"Demo", "webcaption", "quoted"},
        {"Demo", "webURL", "\"half"},         {"Demo", "long", "0123456789"},
        {"Demo", "empty", ""},                {"Demo", "missing", "default"},
        {"Demo", "late", "default"},          {"config", "last", "Demo"},
        {"Nowhere", "last", "default"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, Utf8(ReadProfileString(path, c.section, c.key, "default", 99)).c_str())
            << c.section << "/" << c.key;
    // The size counts the terminating zero: 6 leaves room for five characters.
    EXPECT_STREQ("01234", Utf8(ReadProfileString(path, "Demo", "long", "", 6)).c_str());
    EXPECT_EQ(-12, ReadProfileInt(path, "Demo", "winver", 0));
    EXPECT_EQ(7, ReadProfileInt(path, "Demo", "missing", 7));
    StringList names;
    ReadProfileSectionNames(path, 10000, names);
    // Both [Demo] and [demo] are listed, though lookups reach the first alone.
    ASSERT_EQ(3, names.Count());
    EXPECT_STREQ("demo", Utf8(names[1]).c_str());
    EXPECT_STREQ("CONFIG", Utf8(names[2]).c_str());
    EXPECT_TEXT_EQ("", ReadProfileString((folder + "none.ini").c_str(), "A", "b", "", 10).c_str());
}

}  // namespace
