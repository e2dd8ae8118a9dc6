#include "help_browser.h"

#include <windows.h>

#include <cwctype>
#include <optional>
#include <utility>

#include "system_call.h"

namespace {

constexpr const wchar_t* kAppPathsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe";

// The default value of the App Paths key under `root`, the quotes around it dropped; empty where
// there is none. A value of the expanding kind comes expanded: asked for as a plain string, the call
// expands it (asked for as the expanding kind, it would have to be left as it is).
std::wstring RegisteredPath(HKEY root) {
    // advapi32 is looked up at the command that needs it, like the shell.
    const auto getValue = SystemCall<decltype(&RegGetValueW)>(L"advapi32.dll", "RegGetValueW");
    if (getValue == nullptr)
        return {};
    constexpr DWORD kinds = RRF_RT_REG_SZ;
    DWORD bytes = 0;
    if (getValue(root, kAppPathsKey, nullptr, kinds, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return {};
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (getValue(root, kAppPathsKey, nullptr, kinds, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    if (const auto end = value.find(L'\0'); end != std::wstring::npos)
        value.resize(end);
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
        value = value.substr(1, value.size() - 2);
    return value;
}

std::wstring InProgramFolder() {
    const DWORD length = GetEnvironmentVariableW(L"ProgramFiles", nullptr, 0);
    if (length == 0)
        return {};
    std::wstring folder(length, L'\0');
    folder.resize(GetEnvironmentVariableW(L"ProgramFiles", folder.data(), length));
    if (folder.empty())
        return {};
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + L"Internet Explorer\\iexplore.exe";
}

// A drive's path (C:\...) or a network one (\\server\share\...): never resolved against the working
// directory.
bool IsFullPath(const std::wstring& path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && separator(path[2])) ||
           (path.size() >= 3 && separator(path[0]) && separator(path[1]));
}

// The path with its "." and ".." resolved, its separators made backslashes and, where it exists,
// each short (8.3) name of it replaced by the long one, so that two spellings of one place compare
// equal.
std::optional<std::wstring> Resolved(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return std::nullopt;
    full.resize(written);
    if (const DWORD longLength = GetLongPathNameW(full.c_str(), nullptr, 0); longLength > 0) {
        std::wstring longPath(longLength, L'\0');
        const DWORD longWritten = GetLongPathNameW(full.c_str(), longPath.data(), longLength);
        if (longWritten > 0 && longWritten < longLength) {
            longPath.resize(longWritten);
            return longPath;
        }
    }
    return full;
}

// Whether `path` is in `directory` or in a folder below it, letters compared as the file system
// does, without regard to case.
bool LiesIn(const std::wstring& path, std::wstring directory) {
    while (!directory.empty() && directory.back() == L'\\')
        directory.pop_back();
    directory += L'\\';
    return path.size() > directory.size() &&
           CompareStringOrdinal(path.c_str(), static_cast<int>(directory.size()), directory.c_str(),
                                static_cast<int>(directory.size()), TRUE) == CSTR_EQUAL;
}

// The candidate as the browser to start, by its full and long path, or nothing when it is not a
// full path, not an existing file, or lies in or below the working directory.
std::optional<std::wstring> Accepted(const std::wstring& candidate,
                                     const std::optional<std::wstring>& workingDirectory) {
    if (candidate.empty() || !IsFullPath(candidate))
        return std::nullopt;
    auto path = Resolved(candidate);
    if (!path || !workingDirectory || LiesIn(*path, *workingDirectory))
        return std::nullopt;
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return path;
}

}  // namespace

std::wstring HelpBrowserPath(const std::wstring& workingDirectory) {
    const auto working = Resolved(workingDirectory);
    for (const std::wstring& candidate :
         {RegisteredPath(HKEY_CURRENT_USER), RegisteredPath(HKEY_LOCAL_MACHINE), InProgramFolder()})
        if (auto accepted = Accepted(candidate, working))
            return std::move(*accepted);
    return {};
}
