#pragma once

#include <string>
#include <string_view>

// Our texts are UTF-8; Win32 speaks UTF-16. These two are the only crossing.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
