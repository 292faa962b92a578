// The library's error kinds. Each is its own type so that a caller can tell them apart;
// the library only raises them, the command-line tool decides what a user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace Quillet::Lib {

// Base of every error the library raises: an exact English message, kept as UTF-16 for
// output and as UTF-8 for what().
class Error : public std::exception {
public:
    explicit Error(std::wstring message);
    [[nodiscard]] const std::wstring& Message() const noexcept { return message_; }
    [[nodiscard]] const char* what() const noexcept override { return narrow_.c_str(); }

private:
    std::wstring message_;
    std::string narrow_;
};

// The registry refused to open a scope's key or to store its value.
class AccessDeniedError : public Error {
public:
    using Error::Error;
};

// A registry store failed for a reason other than a refused access.
class IoError : public Error {
public:
    IoError(std::wstring message, std::uint32_t code) : Error(std::move(message)), code_(code) {}
    [[nodiscard]] std::uint32_t Code() const noexcept { return code_; }

private:
    std::uint32_t code_;
};

class InvalidOperationError : public Error {
public:
    using Error::Error;
};

// The lock that quillet processes take to store a scope's PATH could not be had (another
// program holds its name, or holds the lock too long); nothing was stored.
class LockUnavailableError : public Error {
public:
    using Error::Error;
};

// The scope's "Path" value exists with a type that is not text; a store would replace
// whatever it holds, so nothing was stored.
class ValueNotTextError : public Error {
public:
    using Error::Error;
};

// A list that would not read back from its stored text as the same entries; names the first
// entry where reading back goes wrong.
class UnstorableEntryError : public InvalidOperationError {
public:
    explicit UnstorableEntryError(std::wstring entry);
    [[nodiscard]] const std::wstring& Entry() const noexcept { return entry_; }

private:
    std::wstring entry_;
};

// An argument was wrong; names the offending parameter.
class ArgumentError : public Error {
public:
    ArgumentError(std::wstring message, std::wstring parameter)
        : Error(std::move(message)), parameter_(std::move(parameter)) {}
    [[nodiscard]] const std::wstring& Parameter() const noexcept { return parameter_; }

private:
    std::wstring parameter_;
};

class NullArgumentError : public ArgumentError {
public:
    explicit NullArgumentError(std::wstring parameter);
};

class IndexOutOfRangeError : public Error {
public:
    IndexOutOfRangeError();
    using Error::Error;
};

// An enumeration value that names no member reached a switch over its members.
class UnreachableCaseError : public Error {
public:
    using Error::Error;
};

// A failed Windows call that has no more specific kind; carries the system error code.
class SystemError : public Error {
public:
    explicit SystemError(std::uint32_t code);
    [[nodiscard]] std::uint32_t Code() const noexcept { return code_; }

private:
    std::uint32_t code_;
};

// UTF-16 to UTF-8, lone surrogates as U+FFFD; shared by every place that writes bytes.
[[nodiscard]] std::string ToUtf8(std::wstring_view text);

// How many code units of text, from its start, have their whole UTF-8 encoding (as ToUtf8
// gives it) within its first utf8Bytes bytes: after a write that took that many bytes, the rest
// of the text starts there. A character of which only some bytes were taken belongs to the
// rest, whole, so that nothing after the last whole character is lost and the rest stays text.
[[nodiscard]] std::size_t Utf16LengthWithin(std::wstring_view text, std::size_t utf8Bytes) noexcept;

} // namespace Quillet::Lib
