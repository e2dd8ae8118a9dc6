// The program's own loader: a library comes from the system folder, never from the program's folder
// or the working directory, where anyone may have left a file under a library's name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "import_patch.h"
#include "scoped_system_state.h"
#include "system_call.h"
#include "text.h"
#include "ui_support.h"

namespace {

// A name no system has, so that a search that looks in the program's folder or the working
// directory at all finds the planted file there.
constexpr const wchar_t* kPlantedName = L"tintorel_planted.dll";

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring ThisExecutable() {
    wchar_t path[MAX_PATH];
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

std::wstring SystemFolder() {
    wchar_t path[MAX_PATH];
    return std::wstring(path, GetSystemDirectoryW(path, MAX_PATH));
}

// The folder of the module a function of it lies in.
std::string ModuleFolderOf(void (*function)()) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(function), &module))
        return "<no module>";
    wchar_t path[MAX_PATH];
    return Narrow(FolderOf(std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH))));
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The stand-in library (it marks, beside itself, that it was loaded), planted under kPlantedName
// beside this executable and in a working directory of its own, the current one for the scope.
class Planted : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring standIn = WindowsPathOf(TINTOREL_PLANTED_LIBRARY);
        ASSERT_TRUE(Exists(standIn)) << "the stand-in library " << Narrow(standIn);
        copies_ = {working_.AddFile(kPlantedName, standIn), FolderOf(ThisExecutable()) + L"\\" + kPlantedName};
        ASSERT_TRUE(CopyFileW(standIn.c_str(), copies_[1].c_str(), FALSE));
        inWorking_.emplace(working_.Path());
    }
    void TearDown() override {
        inWorking_.reset();
        if (HMODULE loaded = GetModuleHandleW(kPlantedName))
            FreeLibrary(loaded);
        if (copies_.size() == 2) {
            DeleteFileW(copies_[1].c_str());
            DeleteFileW((copies_[1] + L".loaded").c_str());
        }
    }
    // The copies that were loaded, by the marks they left.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> loaded;
        for (const std::wstring& copy : copies_)
            if (Exists(copy + L".loaded"))
                loaded.push_back(Narrow(copy));
        return loaded;
    }
    ScratchFolder working_;
    std::vector<std::wstring> copies_;
    std::optional<ScopedCurrentDirectory> inWorking_;
};

using NoArguments = void (*)();
// A call of shcore's that the ui tests' scale answers leave as the system's (they answer
// GetDpiForMonitor with a stand-in of this executable).
using ProcessDpiAwarenessCall = HRESULT(WINAPI*)(HANDLE, int*);

TEST_F(Planted, ALibraryComesFromTheSystemFolderAndNeverFromTheProgramsOrTheWorkingDirectory) {
    EXPECT_EQ(SystemCall<NoArguments>(kPlantedName, "DllMain"), nullptr);
    EXPECT_EQ(GetModuleHandleW(kPlantedName), nullptr);
    EXPECT_EQ(Loaded(), std::vector<std::string>{});
    const auto shcoreCall = SystemCall<ProcessDpiAwarenessCall>(L"shcore.dll", "GetProcessDpiAwareness");
    ASSERT_NE(shcoreCall, nullptr);
    EXPECT_EQ(ModuleFolderOf(reinterpret_cast<NoArguments>(shcoreCall)), Narrow(SystemFolder()));
}

// Vista, and 7 without its update KB2533623, reject the search flags as an invalid parameter. A
// stand-in for LoadLibraryExW answers so, and loads as the system does otherwise.
std::vector<std::wstring> askedFor;
decltype(&LoadLibraryExW) systemLoadLibraryEx = nullptr;

HMODULE WINAPI LoadLibraryExWithoutSearchFlags(LPCWSTR name, HANDLE file, DWORD flags) {
    askedFor.push_back(name);
    constexpr DWORD kSearchFlags = 0x1F00;  // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR to _DEFAULT_DIRS
    if (flags & kSearchFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return systemLoadLibraryEx(name, file, flags);
}

extern "C" decltype(&LoadLibraryExW) __imp_LoadLibraryExW;

TEST_F(Planted, WhereTheSystemLacksTheSearchFlagsALibraryIsLoadedByItsFullPathInTheSystemFolder) {
    askedFor.clear();
    systemLoadLibraryEx = __imp_LoadLibraryExW;
    std::vector<std::string> asked;
    {
        const ImportPatch patch(__imp_LoadLibraryExW, &LoadLibraryExWithoutSearchFlags);
        EXPECT_EQ(SystemCall<NoArguments>(kPlantedName, "DllMain"), nullptr);
        const auto shcoreCall = SystemCall<ProcessDpiAwarenessCall>(L"shcore.dll", "GetProcessDpiAwareness");
        ASSERT_NE(shcoreCall, nullptr) << "the system folder's shcore.dll, by its full path";
        EXPECT_EQ(ModuleFolderOf(reinterpret_cast<NoArguments>(shcoreCall)), Narrow(SystemFolder()));
    }
    EXPECT_EQ(GetModuleHandleW(kPlantedName), nullptr);
    EXPECT_EQ(Loaded(), std::vector<std::string>{});
    // Each name first as given, with the flag; then, once refused, by its path in the system folder.
    const std::wstring system = SystemFolder();
    const std::vector<std::string> want{Narrow(kPlantedName), Narrow(system + L"\\" + kPlantedName), "shcore.dll",
                                        Narrow(system + L"\\shcore.dll")};
    for (const std::wstring& name : askedFor)
        asked.push_back(Narrow(name));
    EXPECT_EQ(asked, want);
}

}  // namespace
