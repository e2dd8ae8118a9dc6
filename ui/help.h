#pragma once

#include <string>

// What "Aide" says and opens.
extern const char* const kHelpText;
extern const char* const kHelpStartFailure;
extern const wchar_t* const kWebSiteAddress;

// The help page beside the program: the directory followed by "\Tintorel.html" (a drive root
// such as C:\ gives two backslashes, which Windows accepts).
std::string HelpPagePath(const std::string& directory);
// The browser's parameter string: the path in double quotes, so a directory with spaces stays one
// argument.
std::string HelpBrowserParameters(const std::string& helpPath);

// How "Aide" and "Site Internet" ask the shell to start something: the shell's execute operation
// with the verb "open" and SW_SHOWNORMAL; the answer is the shell's (32 or less on failure). Tests
// put a recorder in its place.
using ShellStart = long long (*)(void* owner, const wchar_t* file, const wchar_t* parameters);
extern ShellStart StartWithShell;

// Starts the browser on the help page, or, where it cannot be started, the page with whatever
// opens .html files; true when either started.
bool OpenHelpPage(const std::string& directory);
