// Membership, removal and de-duplication over an entry list. Every decision is a pairwise
// test of entry equality, so spellings that name one directory count as one; nothing is
// hashed, since equality may need the expansions and is no key of its own.
#include "lib/BufferPool.h"
#include "lib/PathVariable.h"

namespace Quillet::Lib::PathVariable {
namespace {

// The survivors are gathered as pointers into the input, so each surviving text is copied
// once, into the result, which is allocated at its final size.
using Scratch = PoolLease<const std::wstring*>;

EntryList CopyOut(const Scratch& survivors, std::size_t count) {
    EntryList result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.push_back(*survivors[i]);
    return result;
}

} // namespace

bool Contains(std::span<const std::wstring> entries, const std::wstring& path) {
    for (const std::wstring& entry : entries) {
        if (PathsEqual(entry, path)) return true;
    }
    return false;
}

EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths) {
    Scratch survivors = Rent<const std::wstring*>(entries.size(), ClearOnReturn::Yes);
    std::size_t count = 0;
    for (const std::wstring& entry : entries) {
        bool drop = false;
        for (const std::wstring& path : paths) {
            if (PathsEqual(path, entry)) {
                drop = true;
                break;
            }
        }
        if (!drop) survivors[count++] = &entry;
    }
    return CopyOut(survivors, count);
}

EntryList Dedupe(std::span<const std::wstring> entries, std::vector<std::wstring>& removed) {
    removed.clear();
    // One survivor per group of equal entries, at the position where the group first
    // appeared; a spelling with references replaces one without them.
    Scratch survivors = Rent<const std::wstring*>(entries.size(), ClearOnReturn::Yes);
    std::size_t count = 0;
    for (const std::wstring& entry : entries) {
        std::size_t match = 0;
        while (match < count && !PathsEqual(*survivors[match], entry)) ++match;
        if (match == count) {
            survivors[count++] = &entry;
        } else if (UsesVariables(*survivors[match]) || !UsesVariables(entry)) {
            removed.push_back(entry);
        } else {
            removed.push_back(*survivors[match]);
            survivors[match] = &entry;
        }
    }
    return CopyOut(survivors, count);
}

} // namespace Quillet::Lib::PathVariable
