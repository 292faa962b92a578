// Member names of the shared enumerations.
#include "lib/Enums.h"

namespace Quillet::Lib {

// In each overload the views point at string literals, so they stay valid for the whole run.
std::optional<std::wstring_view> MemberName(PathScope value) noexcept {
    switch (value) {
    case PathScope::User: return L"User";
    case PathScope::Machine: return L"Machine";
    }
    return std::nullopt;
}

// KeyWord in the sort command lowercases these names for its message, so renaming one changes what
// the user reads.
std::optional<std::wstring_view> MemberName(PathSortKey value) noexcept {
    switch (value) {
    case PathSortKey::Name: return L"Name";
    case PathSortKey::Length: return L"Length";
    }
    // Reached by a number cast to the enumeration that matches no member, such as 7.
    return std::nullopt;
}

std::optional<std::wstring_view> MemberName(PathEntryStatus value) noexcept {
    switch (value) {
    case PathEntryStatus::Ok: return L"Ok";
    case PathEntryStatus::Missing: return L"Missing";
    case PathEntryStatus::Empty: return L"Empty";
    }
    return std::nullopt;
}

// Empty and Missing carry swapped numbers in PathEntryStatus (Missing 1, Empty 2), so convert
// between the two by member, not by cast.
std::optional<std::wstring_view> MemberName(PruneTarget value) noexcept {
    switch (value) {
    case PruneTarget::All: return L"All";
    case PruneTarget::Empty: return L"Empty";
    case PruneTarget::Missing: return L"Missing";
    }
    return std::nullopt;
}

std::optional<std::wstring_view> MemberName(MovePlacement value) noexcept {
    switch (value) {
    case MovePlacement::Before: return L"Before";
    case MovePlacement::After: return L"After";
    }
    return std::nullopt;
}

// With what as "Unknown key" and value 7 the result is "Unknown key '7'."
std::wstring UnknownValueMessage(std::wstring_view what, std::int32_t value) {
    std::wstring message(what);
    message += L" '";
    message += std::to_wstring(value);
    message += L"'.";
    return message;
}

} // namespace Quillet::Lib
