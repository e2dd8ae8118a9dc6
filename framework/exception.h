#pragma once

#include <stdexcept>
#include <string>

// The one exception class of the program and its framework. Handlers that fail raise it;
// the framework catches it where it delivers an event and shows its message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
