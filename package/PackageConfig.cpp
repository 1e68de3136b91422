#include "PackageConfig.h"

#include <string.h>

static unsigned char* PutString(unsigned char* out, const String& text) {
    memcpy(out, text.c_str(), text.Length());
    out += text.Length();
    *out++ = 0;
    return out;
}

static unsigned char* PutInt32(unsigned char* out, unsigned value) {
    out[0] = (unsigned char)value;
    out[1] = (unsigned char)(value >> 8);
    out[2] = (unsigned char)(value >> 16);
    out[3] = (unsigned char)(value >> 24);
    return out + 4;
}

unsigned char* SerializePackageConfig(const PackageConfig& config, unsigned* size) {
    *size = config.ProductName.Length() + config.WebCaption.Length() + config.WebUrl.Length()
          + config.LicenseText.Length() + config.InfoText.Length() + 5 + 8;
    unsigned char* bytes = new unsigned char[*size];
    if (!bytes) { *size = 0; return 0; }
    unsigned char* out = bytes;
    out = PutString(out, config.ProductName);
    out = PutString(out, config.WebCaption);
    out = PutString(out, config.WebUrl);
    out = PutString(out, config.LicenseText);
    out = PutString(out, config.InfoText);
    out = PutInt32(out, (unsigned)config.TargetOsMask);
    PutInt32(out, config.FileCount);
    return bytes;
}

namespace {

// Reads fields from a bounded buffer; every read checks the bytes that remain.
class RecordReader {
public:
    RecordReader(const unsigned char* bytes, unsigned size) : m_at(bytes), m_left(size) {}

    bool ReadString(String& value) {
        const void* end = memchr(m_at, 0, m_left);
        if (!end) return false;
        unsigned length = (unsigned)((const unsigned char*)end - m_at);
        value.Assign((const char*)m_at, (int)length);
        m_at += length + 1;
        m_left -= length + 1;
        return true;
    }

    bool ReadInt32(unsigned& value) {
        if (m_left < 4) return false;
        value = m_at[0] | (m_at[1] << 8) | (m_at[2] << 16) | ((unsigned)m_at[3] << 24);
        m_at += 4;
        m_left -= 4;
        return true;
    }

private:
    const unsigned char* m_at;
    unsigned m_left;
};

}  // namespace

bool ParsePackageConfig(const unsigned char* bytes, unsigned size, PackageConfig& config) {
    if (!bytes) return false;
    RecordReader reader(bytes, size);
    unsigned mask = 0;
    if (!reader.ReadString(config.ProductName) || !reader.ReadString(config.WebCaption)
        || !reader.ReadString(config.WebUrl) || !reader.ReadString(config.LicenseText)
        || !reader.ReadString(config.InfoText) || !reader.ReadInt32(mask)
        || !reader.ReadInt32(config.FileCount))
        return false;
    config.TargetOsMask = (int)mask;
    return true;
}
