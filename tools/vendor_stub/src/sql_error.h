#pragma once

#include <stdexcept>
#include <string>

// A failed SQLite call; the message carries SQLite's own explanation.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const std::string& message) : std::runtime_error(message) {}
};
