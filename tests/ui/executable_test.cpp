// What Tintorel.exe declares about itself, read back from the built executable.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "text.h"
#include "tintorel_version.h"
#include "ui_support.h"

namespace {

// Checks the built executable from the outside: its import table, manifest, version block, icon
// group and toolbar bitmaps are read as data and compared with fixed expectations and the version
// macros. The fixture finds the file through an environment variable, maps it without running it,
// and frees the mapping after each test; without the variable its tests are skipped. Most checks
// read raw structures from the mapping, so sizes and signatures are asserted before the reads that
// depend on them. The version block is read through the file's path instead.
constexpr DWORD kVersionHigh = TINTOREL_VERSION_MAJOR << 16 | TINTOREL_VERSION_MINOR;
// The fixed version info packs two 16-bit numbers into each DWORD, the first in the high word:
// patch 3 and build 7 give 0x00030007. A number above 65535 would not fit its half.
constexpr DWORD kVersionLow = TINTOREL_VERSION_PATCH << 16 | TINTOREL_VERSION_BUILD;

// The version as the version block's texts and the manifest write it, from the four numbers.
std::string VersionText() {
    return std::to_string(TINTOREL_VERSION_MAJOR) + "." + std::to_string(TINTOREL_VERSION_MINOR) + "." +
           std::to_string(TINTOREL_VERSION_PATCH) + "." + std::to_string(TINTOREL_VERSION_BUILD);
}

TEST(Version, TextAndNumbersAgree) {
    // The text macro is separate from the four number macros, so a version change has to update
    // both.
    EXPECT_EQ(std::string(TINTOREL_VERSION_TEXT), VersionText());
}

class Executable : public testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
    // which is why it tests the handle for null.
    void SetUp() override {
        path_ = WindowsPathFromEnvironment("TINTOREL_EXE");
        if (path_.empty())
            GTEST_SKIP() << "TINTOREL_EXE is not set";
        // Mapped this way, no code of the executable runs and its imports are not resolved, yet
        // its sections lie at their virtual addresses, which the import test needs to follow its
        // offsets.
        module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    // Returns a copy of the resource's bytes, zeros included, because the length comes from
    // SizeofResource. A resource that is not found gives an empty string, which the callers' size
    // or search checks then report.
    std::string Resource(LPCWSTR name, LPCWSTR type) {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr)
            return {};
        auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return std::string(data, SizeofResource(module_, found));
    }
    std::wstring path_;
    HMODULE module_ = nullptr;
};

// The executable needs no library beyond the system's own, and runs on every system its manifest
// names: it imports none of the calls that give a monitor's own scale or restrict the library
// search, which the oldest of them lack (the program looks them up when it runs). The shell and
// COM, which only "Aide" and "Site Internet" use, are not among the libraries mapped at start-up:
// their loading waits for that use.
TEST_F(Executable, ImportsOnlyTheSystemsLibrariesNotTheShellAndNoCallTheOldestSystemsLack) {
    // Mapped as an image: the import table lies at its virtual addresses. The handle's low bits
    // say how it was mapped.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module_) & ~ULONG_PTR{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // These are the 64-bit headers; a 32-bit executable keeps its data directories at another
    // offset.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    const IMAGE_DATA_DIRECTORY& table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // With a zero address the walk below would start at the DOS header and take it for import
    // descriptors.
    ASSERT_NE(table.VirtualAddress, 0u);
    const std::vector<std::string> system{"comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"};
    // The monitor's scale, and the restriction of the library search to the system folder, which
    // Vista and 7 without its update lack.
    const std::vector<std::string> newer{"GetDpiForWindow",          "GetDpiForMonitor",
                                         "GetDpiForSystem",          "SetThreadDpiAwarenessContext",
                                         "SetDefaultDllDirectories", "AddDllDirectory"};
    std::vector<std::string> foreign, tooNew;
    // The array carries no count: a descriptor with a zero name ends it. Offenders are collected
    // rather than asserted one by one, so a failure lists them all.
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress);
         entry->Name != 0; ++entry) {
        std::string library = reinterpret_cast<const char*>(base + entry->Name);
        // Import tables may spell a library in any case, such as KERNEL32.dll, while the list is
        // lower case. The cast keeps negative chars away from tolower, where they are undefined.
        for (char& c : library)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::find(system.begin(), system.end(), library) == system.end())
            foreign.push_back(library);
        // The first table keeps the names even where the second holds bound addresses; some
        // linkers leave the first at zero, and then the second holds the names.
        const DWORD names = entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
        for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + names);
             thunk->u1.AddressOfData != 0; ++thunk) {
            // An import by ordinal has its top bit set and carries no name, so following it as an
            // address would read outside the image.
            if (IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
            const std::string function = reinterpret_cast<const char*>(byName->Name);
            if (std::find(newer.begin(), newer.end(), function) != newer.end())
                tooNew.push_back(library + "!" + function);
        }
    }
    EXPECT_EQ(foreign, std::vector<std::string>{}) << "libraries mapped at start-up that are not the system's five";
    EXPECT_EQ(tooNew, std::vector<std::string>{}) << "calls the oldest systems lack";
}

TEST_F(Executable, ManifestAsksForPerMonitorDpiCommonControls6AndAsInvoker) {
    // Type 24 is RT_MANIFEST, and id 1 is where Windows looks for an executable's own manifest.
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    // These are matched as plain text, so attribute order, spacing and quotes in the manifest
    // count too. The leading ">" leaves the opening tag free to carry a namespace.
    const char* required[] = {
        ">true/pm</dpiAware>",
        ">PerMonitor</dpiAwareness>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
        "level=\"asInvoker\" uiAccess=\"false\"",
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
    };
    for (const char* text : required)
        EXPECT_NE(manifest.find(text), std::string::npos) << text;
    const std::string identity = "name=\"Tintorel\" version=\"" + VersionText() + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << "wanted " << identity << " in\n" << manifest;
}

TEST_F(Executable, VersionBlockNamesTintorelAndItsVersionInUsEnglish1252) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    // VerQueryValueW returns pointers into this buffer, so it must outlive fixed, translation and
    // the texts read below.
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, kVersionHigh);
    EXPECT_EQ(fixed->dwFileVersionLS, kVersionLow);
    EXPECT_EQ(fixed->dwProductVersionMS, kVersionHigh);
    EXPECT_EQ(fixed->dwProductVersionLS, kVersionLow);
    // Only the flags the mask declares valid count, so none of those, such as debug or prerelease,
    // may be set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});
    EXPECT_EQ(fixed->dwFileOS, DWORD{VOS__WINDOWS32});
    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Here the length is in bytes: 4 is exactly one pair of language and code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);
    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT chars = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &chars))
            return std::string("<none>");
        return Narrow(text);
    };
    EXPECT_EQ(value(L"FileDescription"), "Tintorel");
    EXPECT_EQ(value(L"FileVersion"), VersionText());
    EXPECT_EQ(value(L"ProductName"), "Tintorel");
    EXPECT_EQ(value(L"ProductVersion"), VersionText());
    const std::string programId = value(L"ProgramID");
    // ".Tintorel" is 9 characters, so this keeps the subtraction below from wrapping and requires
    // something before the dot.
    ASSERT_GT(programId.size(), 9u);
    EXPECT_EQ(programId.substr(programId.size() - 9), ".Tintorel");
    EXPECT_EQ(value(L"CompanyName"), "<none>");
}

#pragma pack(push, 2)
// Packed to 2 bytes, an entry takes 14 bytes as in the resource; natural alignment would pad it to
// 16 and shift every entry after the first.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(Executable, MainIconHoldsSixSizesAt32Bits) {
    const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    // The 6-byte group header holds the image count in its last two bytes. Six entries then make 6
    // + 6 * 14 = 90 bytes.
    const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(count, 6);
    ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const IconGroupEntry*>(group.data() + 6 + i * sizeof(IconGroupEntry));
        // A byte cannot hold 256, so the format writes that width as 0.
        sizes.push_back(entry->width == 0 ? 256 : entry->width);
        EXPECT_EQ(entry->bitCount, 32);
    }
    // Sorting through reverse iterators puts the largest first, so the order of the entries in the
    // resource does not matter.
    std::sort(sizes.rbegin(), sizes.rend());
    EXPECT_EQ(sizes, (std::vector<int>{256, 128, 64, 48, 32, 16}));
    // Each image reads as an icon of its size: the PNG at 256 pixels and the bitmaps with their masks.
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(LoadImageW(module_, L"MAINICON", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << "LoadImageW failed, error " << GetLastError();
        ICONINFO info{};
        // GetIconInfo makes new bitmaps that the caller owns, hence the two DeleteObject calls
        // besides DestroyIcon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// The toolbar's nine images at each scale: one strip of tiles, 24-bit, opaque, with no pixel in the image
// list's mask colour, which would turn transparent.
TEST_F(Executable, ToolbarImagesAtEachScaleAreNineOpaqueTilesAt24Bits) {
    struct Set {
        const wchar_t* name;
        int tileWidth, tileHeight;
    };
    for (const Set& set : {Set{L"TOOLBARIMAGES", 24, 16}, Set{L"TOOLBARIMAGES_125", 30, 20},
                           Set{L"TOOLBARIMAGES_150", 36, 24}, Set{L"TOOLBARIMAGES_200", 48, 32}}) {
        SCOPED_TRACE(Narrow(set.name));
        const std::string dib = Resource(set.name, MAKEINTRESOURCEW(2));  // RT_BITMAP
        ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER)) << "bytes in the bitmap resource of that name";
        // A bitmap resource has no file header: it starts directly with the info header.
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        EXPECT_EQ(header->biWidth, 9 * set.tileWidth);
        EXPECT_EQ(header->biHeight, set.tileHeight);  // positive: rows bottom-up
        ASSERT_EQ(header->biBitCount, 24);
        ASSERT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
        // Rows are padded to a multiple of 4 bytes: at 125 % a row is 270 pixels, 810 bytes,
        // stored as 812.
        const size_t stride = (header->biWidth * 3 + 3) / 4 * 4;
        // Keeps the pixel loop inside the copied bytes; at 24 bits the rows are read from right
        // after the header.
        ASSERT_GE(dib.size(), header->biSize + stride * header->biHeight);
        int maskColoured = 0;
        for (int y = 0; y < header->biHeight; ++y) {
            const auto* row = reinterpret_cast<const BYTE*>(dib.data() + header->biSize + y * stride);
            // Pixels are stored blue, green, red. The loop stops at the width, so padding bytes
            // are not taken for pixels.
            for (int x = 0; x < header->biWidth; ++x)
                maskColoured += row[3 * x] == 255 && row[3 * x + 1] == 0 && row[3 * x + 2] == 255;
        }
        EXPECT_EQ(maskColoured, 0) << "pixels in the mask colour (255, 0, 255)";
    }
}

}  // namespace
