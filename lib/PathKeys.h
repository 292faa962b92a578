// PathKeys: the entries and paths of one list operation, each prepared once for the equality
// rule of PathsEqual, so that a list operation asks Windows for each expansion once instead
// of once per pair. A key holds the text without one ending separator, upper-cased, and, for
// a text with a '%', its expansion prepared the same way. Two keys are equal exactly when
// PathsEqual holds for their texts; every decision is still a test of one pair.
//
// The keys and their characters live in arrays rented from the shared pools and given back
// when the table goes out of scope.
#pragma once

#include "lib/BufferPool.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Quillet::Lib {

class PathKeys {
public:
    // keyCapacity: how many keys the table will hold at once; charHint: about how many
    // characters their texts have (the array grows when they have more).
    PathKeys(std::size_t keyCapacity, std::size_t charHint);

    // Prepares text as the next key (its characters are copied) and returns its index; at
    // most keyCapacity keys at once. Asks Windows to expand it when it holds a '%'.
    std::size_t Add(const std::wstring& text);

    // Forgets the keys from index count on, and their characters, to reuse their room.
    void Truncate(std::size_t count) noexcept;

    // PathsEqual of the two texts.
    [[nodiscard]] bool Equal(std::size_t a, std::size_t b) const noexcept {
        const Key& x = keys_[a];
        const Key& y = keys_[b];
        if (Same(x.text, y.text)) return true;
        return (x.percent || y.percent) && Same(x.expansion, y.expansion);
    }

    // UsesVariables of the text.
    [[nodiscard]] bool UsesVariables(std::size_t index) const noexcept { return keys_[index].variables; }

private:
    // A prepared text in chars_; tail holds its last four code units, a first test that
    // needs no look into chars_.
    struct Part {
        std::uint32_t start;
        std::uint32_t length;
        std::uint64_t tail;
    };
    struct Key {
        Part text;
        Part expansion; // the text's own part when it holds no '%'
        bool percent;
        bool variables;
    };

    [[nodiscard]] bool Same(const Part& a, const Part& b) const noexcept {
        return a.length == b.length && a.tail == b.tail &&
               SameCharacters(chars_.Data() + a.start, chars_.Data() + b.start, a.length);
    }
    // From the end, four code units at a time: entries of one PATH share their beginnings
    // (C:\Program Files\...) more than anything else, so they differ sooner there.
    [[nodiscard]] static bool SameCharacters(const wchar_t* a, const wchar_t* b, std::size_t n) noexcept {
        for (; n >= 4; n -= 4) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a + n - 4, sizeof x);
            std::memcpy(&y, b + n - 4, sizeof y);
            if (x != y) return false;
        }
        for (; n > 0; --n) {
            if (a[n - 1] != b[n - 1]) return false;
        }
        return true;
    }
    Part Store(std::wstring_view text);
    void Reserve(std::size_t more);

    PoolLease<Key> keys_;
    PoolLease<wchar_t> chars_;
    std::size_t keyCount_ = 0;
    std::size_t charCount_ = 0;
};

} // namespace Quillet::Lib
