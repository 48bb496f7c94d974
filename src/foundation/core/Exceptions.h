#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace torvane {

// The error kinds the foundation throws with fixed messages. what() is the message as it stands.

// Text or bytes in a form the reader does not accept.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bad argument; ParamName() names the parameter when the message does.
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), _paramName(std::move(paramName)) {}

    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// A lookup by key that found nothing; the message is the key's text.
class KeyNotFoundException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A call that the object's current state does not allow (no or several matches of a query).
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A null where an object is required (items of an id list).
class NullReferenceException : public std::logic_error {
public:
    NullReferenceException() : std::logic_error("Object reference not set to an instance of an object.") {}
};

// A read past the last byte of a buffer.
class EndOfStreamException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decryption that failed its padding check (wrong pass phrase or damaged data).
class CryptographicException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that was expected to exist and does not.
class FileNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace torvane
