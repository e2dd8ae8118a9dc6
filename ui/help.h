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

// Starts the browser (help_browser.h) on the help page of `directory`, the working directory, or,
// where there is none or it cannot be started, the page with whatever opens .html files; true when
// either started.
bool OpenHelpPage(const std::string& directory);
