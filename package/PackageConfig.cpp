/*
 * Writes the configuration record into one buffer and splits it back into its fields in the same
 * fixed order, so a change to one direction needs the same change in the other. Writing measures
 * every string first, allocates once, then fills the buffer. Reading moves one cursor through the
 * bytes, and each field starts where the one before it ended.
 */
#include "PackageConfig.h"

#include <string.h>

#include "PackageText.h"

namespace {

int EncodedLength(const String& text, bool utf8) {
    return EncodePackageText(text.c_str(), text.Length(), utf8, 0, 0);
}

// Needs `length` as EncodedLength gave it for the same text and form; the NUL goes right after it,
// and the returned pointer is where the next field starts.
unsigned char* PutString(unsigned char* out, const String& text, bool utf8, int length) {
    EncodePackageText(text.c_str(), text.Length(), utf8, (char*)out, length);
    out += length;
    *out++ = 0;
    return out;
}

unsigned char* PutInt32(unsigned char* out, unsigned value) {
    out[0] = (unsigned char)value;
    out[1] = (unsigned char)(value >> 8);
    out[2] = (unsigned char)(value >> 16);
    out[3] = (unsigned char)(value >> 24);
    return out + 4;
}

}  // namespace

unsigned char* SerializePackageConfig(const PackageConfig& config, bool utf8, unsigned* size) {
    *size = 0;
    const String* strings[] = {&config.ProductName, &config.WebCaption, &config.WebUrl,
                               &config.LicenseText, &config.InfoText};
    int lengths[5];
    // Five terminators and two 4-byte integers: a record of empty strings takes 13 bytes.
    unsigned total = 5 + 8;
    for (int i = 0; i < 5; ++i) {
        lengths[i] = EncodedLength(*strings[i], utf8);
        if (lengths[i] < 0) return 0;
        total += (unsigned)lengths[i];
    }
    unsigned char* bytes = new unsigned char[total];
    if (!bytes) return 0;
    unsigned char* out = bytes;
    for (int i = 0; i < 5; ++i) out = PutString(out, *strings[i], utf8, lengths[i]);
    out = PutInt32(out, (unsigned)config.TargetOsMask);
    PutInt32(out, config.FileCount);
    *size = total;
    return bytes;
}

namespace {

// Reads fields from a bounded buffer; every read checks the bytes that remain.
class RecordReader {
public:
    RecordReader(const unsigned char* bytes, unsigned size, unsigned flags,
                 const AnsiCodePage& ansi)
        : m_start(bytes), m_at(bytes), m_left(size), m_flags(flags), m_ansi(ansi) {}

    // For "ab" and its NUL at offset 0, the span is offset 0 and length 2, and the next field
    // starts at offset 3. A failed read leaves the cursor where it was.
    bool ReadString(String& value, RecordSpan* span = 0) {
        const void* end = memchr(m_at, 0, m_left);
        if (!end) return false;
        int length = (int)((const unsigned char*)end - m_at);
        ConversionErrors errors = m_flags & ZIP_FLAG_UTF8 ? CONVERT_STRICT : CONVERT_REPLACE;
        const char* text = (const char*)m_at;
        // The first pass only counts the units, so that the buffer has its size before the second
        // pass fills it.
        int units = DecodePackageText(text, length, m_flags, m_ansi, 0, 0, errors);
        if (units < 0) return false;
        WideChar* buffer = value.GetBuffer(units);
        if (!buffer) return false;
        DecodePackageText(text, length, m_flags, m_ansi, buffer, units, errors);
        value.ReleaseBuffer(units);
        if (span) {
            span->offset = (unsigned)(m_at - m_start);
            span->length = (unsigned)length;
        }
        m_at += length + 1;
        m_left -= length + 1;
        return true;
    }

    bool ReadInt32(unsigned& value) {
        if (m_left < 4) return false;
        // The top byte becomes unsigned first, as a byte of 0x80 or more shifted by 24 would not
        // fit an int.
        value = m_at[0] | (m_at[1] << 8) | (m_at[2] << 16) | ((unsigned)m_at[3] << 24);
        m_at += 4;
        m_left -= 4;
        return true;
    }

private:
    const unsigned char* m_start;
    const unsigned char* m_at;
    unsigned m_left;
    unsigned m_flags;
    const AnsiCodePage& m_ansi;
};

}  // namespace

bool ParsePackageConfig(const unsigned char* bytes, unsigned size, unsigned entryFlags,
                        const AnsiCodePage& ansi, PackageConfig& config,
                        RecordTextSpans* spans) {
    if (!bytes) return false;
    RecordReader reader(bytes, size, entryFlags, ansi);
    RecordTextSpans ignored;
    // The reads below take addresses inside `spans`, so it must point at something even when the
    // caller wants none.
    if (!spans) spans = &ignored;
    unsigned mask = 0;
    if (!reader.ReadString(config.ProductName) || !reader.ReadString(config.WebCaption)
        || !reader.ReadString(config.WebUrl) || !reader.ReadString(config.LicenseText, &spans->license)
        || !reader.ReadString(config.InfoText, &spans->info) || !reader.ReadInt32(mask)
        || !reader.ReadInt32(config.FileCount))
        return false;
    config.TargetOsMask = (int)mask;
    return true;
}
