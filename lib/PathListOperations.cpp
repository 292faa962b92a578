// Membership, removal and de-duplication over an entry list. Every decision is a pairwise
// test of entry equality, so spellings that name one directory count as one; nothing is
// hashed, since equality may need the expansions and is no key of its own (nor transitive:
// %X%\ with X=C:\dir\ equals %X%, which does not equal C:\dir). Each entry and path is
// prepared once per call (PathKeys), so Windows expands each text once, not once per pair.
#include "lib/BufferPool.h"
#include "lib/PathKeys.h"
#include "lib/PathVariable.h"

#include <algorithm>

namespace Quillet::Lib::PathVariable {
namespace {

// The survivors are gathered as indexes into the input, so each surviving text is copied
// once, into the result, which is allocated at its final size.
using Scratch = PoolLease<std::size_t>;

EntryList CopyOut(std::span<const std::wstring> entries, const Scratch& survivors, std::size_t count) {
    EntryList result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(entries[survivors[i]]);
    return result;
}

std::size_t TotalLength(std::span<const std::wstring> texts) noexcept {
    std::size_t total = 0;
    for (const std::wstring& text : texts) total += text.size();
    return total;
}

// The paths' keys first, then one key at a time for the entry being judged. With found
// empty an entry is judged by the first path it equals; else every path is tried until each
// one that equals the entry is marked.
EntryList RemoveMatching(std::span<const std::wstring> entries, std::span<const std::wstring> paths,
                         std::span<bool> found) {
    std::fill(found.begin(), found.end(), false);
    PathKeys keys(paths.size() + 1, 2 * (TotalLength(paths) + 256));
    for (const std::wstring& path : paths) keys.Add(path);
    const std::size_t entryKey = paths.size();

    Scratch survivors = Rent<std::size_t>(entries.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keys.Add(entries[i]);
        bool drop = false;
        for (std::size_t j = 0; j < paths.size(); ++j) {
            if (drop && (found.empty() || found[j])) continue;
            if (!keys.Equal(j, entryKey)) continue;
            drop = true;
            if (found.empty()) break;
            found[j] = true;
        }
        keys.Truncate(entryKey);
        if (!drop) survivors[count++] = i;
    }
    return CopyOut(entries, survivors, count);
}

} // namespace

bool Contains(std::span<const std::wstring> entries, const std::wstring& path) {
    PathKeys keys(2, 2 * (path.size() + 256));
    keys.Add(path);
    for (const std::wstring& entry : entries) {
        keys.Add(entry);
        if (keys.Equal(0, 1)) return true;
        keys.Truncate(1);
    }
    return false;
}

EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths) {
    return RemoveMatching(entries, paths, {});
}

EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths,
                    std::span<bool> found) {
    return RemoveMatching(entries, paths, found);
}

EntryList Dedupe(std::span<const std::wstring> entries, std::vector<std::wstring>& removed) {
    removed.clear();
    // One survivor per group of equal entries, at the position where the group first
    // appeared; a spelling with references replaces one without them. Key i is entry i.
    PathKeys keys(entries.size(), 2 * TotalLength(entries));
    Scratch survivors = Rent<std::size_t>(entries.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keys.Add(entries[i]);
        std::size_t match = 0;
        while (match < count && !keys.Equal(survivors[match], i)) ++match;
        if (match == count) {
            survivors[count++] = i;
        } else if (keys.UsesVariables(survivors[match]) || !keys.UsesVariables(i)) {
            removed.push_back(entries[i]);
        } else {
            removed.push_back(entries[survivors[match]]);
            survivors[match] = i;
        }
    }
    return CopyOut(entries, survivors, count);
}

} // namespace Quillet::Lib::PathVariable
