// The pictures the built runtime carries, read from TarnwickRuntime.exe under Wine: the
// side picture as the pages load it (LoadBitmapA), compared pixel by pixel with what
// ImageMagick reads from resources/runtime/side.bmp, and the program's icon.
#include <gtest/gtest.h>

#include <windows.h>

#include "framework/String.h"

namespace {

const int kSideWidth = 161;
const int kSideHeight = 313;

String BinFolder() {
    WCHAR path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(0, path, MAX_PATH);
    String folder(path, (int)length);
    return folder.Left(folder.ReverseFind('\\') + 1);
}

class RuntimeResourcesTest : public ::testing::Test {
protected:
    virtual void SetUp() {
        m_runtime = ::LoadLibraryExW((BinFolder() + "TarnwickRuntime.exe").c_str(), 0,
                                     LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_runtime != 0);
    }
    virtual void TearDown() { ::FreeLibrary(m_runtime); }

    const void* Resource(LPCWSTR type, int id, DWORD* size) {
        HRSRC found = ::FindResourceW(m_runtime, MAKEINTRESOURCEW(id), type);
        if (!found) return 0;
        *size = ::SizeofResource(m_runtime, found);
        return ::LockResource(::LoadResource(m_runtime, found));
    }

    HMODULE m_runtime;
};

TEST_F(RuntimeResourcesTest, SidePictureIsStoredAsA16ColourRle4Bitmap) {
    DWORD size = 0;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)Resource(RT_BITMAP, 134, &size);
    ASSERT_TRUE(header != 0);
    EXPECT_EQ(header->biWidth, kSideWidth);
    EXPECT_EQ(header->biHeight, kSideHeight);
    EXPECT_EQ(header->biBitCount, 4);
    EXPECT_EQ(header->biCompression, (DWORD)BI_RLE4);
    // A few kilobytes of the runtime's budget, not the 26 of a plain bitmap.
    EXPECT_LT(size, 8192u);
}

TEST_F(RuntimeResourcesTest, SidePictureLoadsWithItsColours) {
    HBITMAP bitmap = ::LoadBitmapW(m_runtime, MAKEINTRESOURCEW(134));
    ASSERT_TRUE(bitmap != 0);
    BITMAP info;
    ASSERT_TRUE(::GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, kSideWidth);
    EXPECT_EQ(info.bmHeight, kSideHeight);

    BITMAPINFO request;
    ZeroMemory(&request, sizeof request);
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = kSideWidth;
    request.bmiHeader.biHeight = -kSideHeight;  // top row first, as ImageMagick writes
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    static DWORD pixels[kSideWidth * kSideHeight];
    HDC dc = ::GetDC(0);
    int rows = ::GetDIBits(dc, bitmap, 0, kSideHeight, pixels, &request, DIB_RGB_COLORS);
    ::ReleaseDC(0, dc);
    ::DeleteObject(bitmap);
    ASSERT_EQ(rows, kSideHeight);

    // side-reference.rgb: ImageMagick's reading of side.bmp, 3 bytes per pixel, top
    // row first (made by the build).
    HANDLE file = ::CreateFileW((BinFolder() + "side-reference.rgb").c_str(), GENERIC_READ,
                                FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    static unsigned char reference[kSideWidth * kSideHeight * 3];
    DWORD read = 0;
    ::ReadFile(file, reference, sizeof reference, &read, 0);
    ::CloseHandle(file);
    ASSERT_EQ(read, sizeof reference);

    int different = 0, blue = 0;
    for (int i = 0; i < kSideWidth * kSideHeight; ++i) {
        DWORD p = pixels[i];
        unsigned char r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r != reference[3 * i] || g != reference[3 * i + 1] || b != reference[3 * i + 2]) {
            if (different++ < 5) ADD_FAILURE() << "pixel " << i % kSideWidth << ","
                                               << i / kSideWidth << " differs";
        }
        if (b > r + 40) ++blue;
    }
    EXPECT_EQ(different, 0);
    // A blue picture: most of it is clearly blue.
    EXPECT_GT(blue, kSideWidth * kSideHeight / 2);
}

TEST_F(RuntimeResourcesTest, IconIsSmallIn16Colours) {
    DWORD size = 0;
    const unsigned char* group = (const unsigned char*)Resource(RT_GROUP_ICON, 128, &size);
    ASSERT_TRUE(group != 0);
    int count = group[4] | group[5] << 8;
    ASSERT_GE(count, 1);
    bool has16 = false, has32 = false;
    DWORD total = 0;
    for (int i = 0; i < count; ++i) {
        // GRPICONDIRENTRY: width, height, colours, reserved, planes, bit count,
        // bytes, id; 14 bytes each after the 6-byte header.
        const unsigned char* entry = group + 6 + 14 * i;
        EXPECT_EQ(entry[2], 16) << "entry " << i;
        EXPECT_EQ(entry[6] | entry[7] << 8, 4) << "entry " << i;
        has16 = has16 || entry[0] == 16;
        has32 = has32 || entry[0] == 32;
        total += entry[8] | entry[9] << 8 | entry[10] << 16 | entry[11] << 24;
    }
    EXPECT_TRUE(has16);
    EXPECT_TRUE(has32);
    EXPECT_LT(total, 2048u);
    HICON icon = ::LoadIconW(m_runtime, MAKEINTRESOURCEW(128));
    EXPECT_TRUE(icon != 0);
}

}  // namespace
