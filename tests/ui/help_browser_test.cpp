// Which browser "Aide" starts: what App Paths and the program folder offer, taken only where it is a
// full path to a file that lies outside the working directory, where a download may have left one.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>

#include "help_browser.h"
#include "scoped_system_state.h"
#include "text.h"

namespace {

constexpr const wchar_t* kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe";

// {T} a folder outside the working directory, {W} the working directory, {Wname} its name alone, {WUPPER}
// it in capitals, {WSHORT} it by its short (8.3) name, {P} a program folder holding
// "Internet Explorer\iexplore.exe".
struct Places {
    std::wstring outside, working, workingName, workingShort, programs;
    std::wstring Expand(std::wstring text) const {
        std::wstring upper = working;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
        const std::pair<std::wstring, std::wstring> tokens[] = {{L"{T}", outside},    {L"{Wname}", workingName},
                                                                {L"{WUPPER}", upper}, {L"{WSHORT}", workingShort},
                                                                {L"{W}", working},    {L"{P}", programs}};
        for (const auto& [token, value] : tokens)
            for (std::size_t at; (at = text.find(token)) != std::wstring::npos;)
                text.replace(at, token.size(), value);
        return text;
    }
};

struct BrowserCase {
    const char* what;
    const wchar_t* user;  // HKEY_CURRENT_USER's registration, none if null
    DWORD userKind;
    const wchar_t* machine;       // HKEY_LOCAL_MACHINE's
    const wchar_t* programFiles;  // %ProgramFiles%, unset if null
    const wchar_t* want;          // the browser's full path, or "" for none (the page goes to the .html handler)
};

const BrowserCase kBrowserCases[] = {
    {"the user's registration before the machine's", L"{T}\\a\\iexplore.exe", REG_SZ, L"{T}\\b\\iexplore.exe", L"{P}",
     L"{T}\\a\\iexplore.exe"},
    {"the machine's where the user has none", nullptr, REG_SZ, L"{T}\\b\\iexplore.exe", L"{P}",
     L"{T}\\b\\iexplore.exe"},
    {"a registration in quotes", L"\"{T}\\a\\iexplore.exe\"", REG_SZ, nullptr, L"{P}", L"{T}\\a\\iexplore.exe"},
    {"a registration with environment strings", L"%TINTOREL_TEST_BROWSERS%\\a\\iexplore.exe", REG_EXPAND_SZ, nullptr,
     L"{P}", L"{T}\\a\\iexplore.exe"},
    {"not one in the working directory", L"{W}\\iexplore.exe", REG_SZ, L"{T}\\b\\iexplore.exe", L"{P}",
     L"{T}\\b\\iexplore.exe"},
    {"not one below the working directory", L"{W}\\sub\\iexplore.exe", REG_SZ, nullptr, L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"not one that leads into the working directory through ..", L"{T}\\a\\..\\..\\{Wname}\\iexplore.exe", REG_SZ,
     nullptr, L"{P}", L"{P}\\Internet Explorer\\iexplore.exe"},
    {"not the working directory's in other letters", L"{WUPPER}\\IEXPLORE.EXE", REG_SZ, nullptr, L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"not the working directory's by its short name", L"{WSHORT}\\iexplore.exe", REG_SZ, nullptr, L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"not a bare name, which the working directory would answer", L"iexplore.exe", REG_SZ, L"sub\\iexplore.exe", L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"not a file that is missing, nor a folder", L"{T}\\missing\\iexplore.exe", REG_SZ, L"{T}\\folder.exe", L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"the program folder's where none is registered", nullptr, REG_SZ, nullptr, L"{P}",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"the program folder's, written with a final backslash", nullptr, REG_SZ, nullptr, L"{P}\\",
     L"{P}\\Internet Explorer\\iexplore.exe"},
    {"none: a program folder without the browser", nullptr, REG_SZ, nullptr, L"{T}\\empty", L""},
    {"none: no program folder", nullptr, REG_SZ, nullptr, nullptr, L""},
    {"none: the program folder in the working directory", L"{W}\\iexplore.exe", REG_SZ, nullptr, L"{W}", L""},
};

TEST(HelpBrowser, IsAFullPathOutsideTheWorkingDirectoryFromAppPathsOrTheProgramFolderOrNone) {
    const ScratchFolder outside, working, programs;
    outside.AddFile(L"a\\iexplore.exe");
    outside.AddFile(L"b\\iexplore.exe");
    outside.AddFolder(L"folder.exe");
    outside.AddFolder(L"empty");
    // What a download may have left in the working directory, under each name a candidate may give.
    working.AddFile(L"iexplore.exe");
    working.AddFile(L"sub\\iexplore.exe");
    working.AddFile(L"Internet Explorer\\iexplore.exe");
    programs.AddFile(L"Internet Explorer\\iexplore.exe");
    const std::wstring& w = working.Path();
    wchar_t shortName[MAX_PATH];
    const DWORD shortLength = GetShortPathNameW(w.c_str(), shortName, MAX_PATH);
    ASSERT_GT(shortLength, 0u) << "GetShortPathNameW failed, error " << GetLastError();
    const Places places{outside.Path(), w, w.substr(w.rfind(L'\\') + 1), std::wstring(shortName, shortLength),
                        programs.Path()};
    RecordProperty("working directory's short name", Narrow(places.workingShort));
    const ScopedCurrentDirectory inWorking(w);
    const ScopedEnvironmentVariable browsers(L"TINTOREL_TEST_BROWSERS", outside.Path());
    for (const BrowserCase& c : kBrowserCases) {
        SCOPED_TRACE(c.what);
        const RegistryRoots registry;
        ASSERT_TRUE(registry.Overridden()) << "RegOverridePredefKey failed for the registry's roots";
        if (c.user)
            registry.SetDefault(HKEY_CURRENT_USER, kAppPaths, places.Expand(c.user), c.userKind);
        if (c.machine)
            registry.SetDefault(HKEY_LOCAL_MACHINE, kAppPaths, places.Expand(c.machine));
        const ScopedEnvironmentVariable programFiles(
            L"ProgramFiles", c.programFiles ? std::optional(places.Expand(c.programFiles)) : std::nullopt);
        EXPECT_EQ(Narrow(HelpBrowserPath(w)), Narrow(places.Expand(c.want)));
    }
}

}  // namespace
