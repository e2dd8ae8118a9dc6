#pragma once

#include <string>

// The browser "Aide" starts, as a full path, so that no program is started by its bare name, which
// the shell would look for in the working directory first. Taken in this order:
//   1. iexplore.exe's App Paths registration, the user's (HKEY_CURRENT_USER) before the machine's
//      (HKEY_LOCAL_MACHINE), as the shell itself reads them;
//   2. "Internet Explorer\iexplore.exe" in the system's program folder (%ProgramFiles%).
// A candidate counts only if it is a full path, names a file that exists, and lies neither in the
// working directory nor below it, where a download may have put one. Empty when none counts: the
// page then goes to whatever opens .html files.
std::wstring HelpBrowserPath(const std::wstring& workingDirectory);
