/*
 * Gives a test temporary folders, registry roots, environment variables and a current directory of
 * its own, each held by an object whose constructor makes the change and whose destructor undoes
 * it. The folder and registry objects also have methods that fill them while they live. Registry
 * overrides, environment and current directory belong to the whole process, so other threads see
 * them too. Objects that change the same thing must end in reverse order of creation, since each
 * one puts back what it found.
 */
#include "scoped_system_state.h"

#include <atomic>
#include <vector>

namespace {

std::wstring TempFolder() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return std::wstring(path, length);
}

// Works depth first, because RemoveDirectoryW only removes an empty directory.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(search, &found));
        // The search handle has to be closed first: while open, it keeps the directory from going
        // away.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

std::wstring CurrentDirectory() {
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it, so resize drops the extra character.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(length, L'\0');
    directory.resize(GetCurrentDirectoryW(length, directory.data()));
    return directory;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    // Shared by all instances, so that several folders can exist at once in one process. A number
    // whose folder already exists makes CreateDirectoryW fail, and the loop tries the next.
    static std::atomic<int> made{0};
    const std::wstring base = TempFolder() + L"tintorel-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    do
        path_ = base + std::to_wstring(++made);
    while (!CreateDirectoryW(path_.c_str(), nullptr));
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

std::wstring ScratchFolder::AddFolder(const std::wstring& relative) const {
    std::wstring full = path_;
    std::size_t start = 0;
    // Creates one level per turn: for "a\b" it makes path_\a, then path_\a\b. A level that already
    // exists just makes CreateDirectoryW fail, which is ignored.
    while (start <= relative.size()) {
        const std::size_t end = relative.find(L'\\', start);
        full += L"\\" + relative.substr(start, end - start);
        CreateDirectoryW(full.c_str(), nullptr);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return full;
}

std::wstring ScratchFolder::AddFile(const std::wstring& relative, const std::wstring& source) const {
    const std::size_t slash = relative.rfind(L'\\');
    if (slash != std::wstring::npos)
        AddFolder(relative.substr(0, slash));
    const std::wstring full = path_ + L"\\" + relative;
    // An empty source asks for an empty file; otherwise the source is copied, replacing a file
    // already there.
    if (!source.empty()) {
        CopyFileW(source.c_str(), full.c_str(), FALSE);
    } else {
        HANDLE file =
            CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    return full;
}

RegistryRoots::RegistryRoots() {
    // Volatile keys of the test's own under the real user's root, opened before it is overridden.
    const std::wstring base = L"Software\\Tintorel ui tests\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\user").c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &user_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\machine").c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &machine_, nullptr);
    overridden_ = user_ != nullptr && machine_ != nullptr &&
                  RegOverridePredefKey(HKEY_CURRENT_USER, user_) == ERROR_SUCCESS &&
                  RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_) == ERROR_SUCCESS;
}

RegistryRoots::~RegistryRoots() {
    // The overrides go first, so that HKEY_CURRENT_USER below means the real root again, where the
    // test's keys were made.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(user_);
    RegCloseKey(machine_);
    RegDeleteTreeW(HKEY_CURRENT_USER,
                   (L"Software\\Tintorel ui tests\\" + std::to_wstring(GetCurrentProcessId())).c_str());
}

void RegistryRoots::SetDefault(HKEY root, const wchar_t* key, const std::wstring& value, DWORD kind) const {
    HKEY opened = nullptr;
    // Writes through the test's own keys; a root other than HKEY_CURRENT_USER counts as the
    // machine's.
    if (RegCreateKeyExW(root == HKEY_CURRENT_USER ? user_ : machine_, key, 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    RegSetValueExW(opened, nullptr, 0, kind, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const std::optional<std::wstring>& value)
    : name_(name) {
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    // A variable set to an empty string still gives 1, for the terminator, so it is restored as
    // empty rather than removed.
    if (length > 0) {
        std::wstring previous(length, L'\0');
        previous.resize(GetEnvironmentVariableW(name, previous.data(), length));
        previous_ = previous;
    }
    SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::wstring& directory) : previous_(CurrentDirectory()) {
    SetCurrentDirectoryW(directory.c_str());
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    SetCurrentDirectoryW(previous_.c_str());
}
