#include "system_call.h"

#include <string>

namespace {

std::wstring SystemFolder() {
    const UINT length = GetSystemDirectoryW(nullptr, 0);  // with its terminating null
    if (length == 0)
        return {};
    std::wstring folder(length, L'\0');
    folder.resize(GetSystemDirectoryW(folder.data(), length));
    return folder;
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    // A system without the search flags rejects them as an invalid parameter; any other failure
    // means the system folder has no such library.
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return nullptr;
    // By its full path in the system folder; given a full path, the altered search looks for what
    // the library loads in turn in the system folder first, where the plain one would start in the
    // program's.
    const std::wstring fullSystemPath = folder + L"\\" + name;
    return LoadLibraryExW(fullSystemPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void LoadLibrariesFromTheSystemFolderOnly() {
    // kernel32 is mapped in every process, and the call is looked up there since the oldest systems
    // the program runs on lack it.
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault =
        kernel32 != nullptr ? reinterpret_cast<SetDefaultDllDirectoriesCall>(
                                  reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "SetDefaultDllDirectories")))
                            : nullptr;
    if (setDefault != nullptr)
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
