// The reference matcher (see ReferenceMatcher.h): parse into a small tree, then try every
// way through it with continuations.
#include "tests/lib/ReferenceMatcher.h"

#include "lib/Text.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quillet::Test {
namespace {

using Lib::ToUpper;
using Text = std::u32string;

// NextCodePoint moves `i` forward, so the loop has no step of its own. With one element per code
// point, a surrogate pair counts as one character for '.', for classes and for positions.
Text Decode(std::wstring_view s) {
    Text out;
    for (std::size_t i = 0; i < s.size();) out += Lib::NextCodePoint(s, i);
    return out;
}

// Thrown anywhere in Reader for a pattern outside the supported syntax; ReferenceMatch turns it
// into an empty result.
struct Refused {};

// One node of the parsed pattern. A single struct serves every kind, and `kind` decides which of
// the other fields mean anything. Children are held by value, so a node owns its whole subtree.
struct Item {
    enum Kind { Literal, Class, Any, Start, End, Sequence, Choice, Repeat };
    // The default is an empty Sequence, which matches without consuming anything.
    explicit Item(Kind k = Sequence) : kind(k) {}
    Kind kind;
    char32_t c = 0;
    bool negated = false;
    // Both ends are included; a single character is stored as a range from itself to itself.
    std::vector<std::pair<char32_t, char32_t>> ranges; // Class
    std::u32string shorthands;                         // Class: d D w W s S
    std::vector<Item> items;                           // Sequence, Choice; Repeat: one
    bool atLeastOnce = false;                          // Repeat: + (else * or ?)
    bool atMostOnce = false;                           // Repeat: ?
};

// Visible ASCII other than letters and digits, so '_' is included and the space is not. These are
// the characters that a backslash turns into themselves.
bool Punctuation(char32_t c) {
    bool alnum = (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return c > 0x20 && c < 0x7F && !alnum;
}

// Recursive descent over one pattern: Choice calls Sequence, Sequence calls Atom, and Atom calls
// Choice again for a group. They share the position `i_`, which only moves forward, so an object
// parses its pattern once.
class Reader {
public:
    explicit Reader(Text p) : p_(std::move(p)) {}

    Item Whole() {
        Item item = Choice();
        // Choice stops at a ')' that closes nothing, so for "a)" one character is left over and
        // the pattern is refused.
        if (i_ != p_.size()) throw Refused{};
        return item;
    }

private:
    bool More() const { return i_ < p_.size(); }

    // Holds at least one alternative, which may be empty: "a|" matches a or nothing.
    Item Choice() {
        Item choice(Item::Choice);
        choice.items.push_back(Sequence());
        while (More() && p_[i_] == U'|') {
            ++i_;
            choice.items.push_back(Sequence());
        }
        return choice;
    }

    // Stops before '|', ')' or the end and leaves that character to the caller.
    Item Sequence() {
        Item seq(Item::Sequence);
        while (More() && p_[i_] != U'|' && p_[i_] != U')') {
            Item atom = Atom();
            if (More() && (p_[i_] == U'*' || p_[i_] == U'+' || p_[i_] == U'?')) {
                // Only a bare ^ or $ is refused before a quantifier. In "(?:^)*" the atom is the
                // group's Choice, so it passes.
                if (atom.kind == Item::Start || atom.kind == Item::End) throw Refused{};
                Item rep(Item::Repeat);
                rep.atLeastOnce = p_[i_] == U'+';
                rep.atMostOnce = p_[i_] == U'?';
                rep.items.push_back(std::move(atom));
                ++i_;
                // One quantifier per atom: "a**" and "a+?" are both refused, so there are no lazy
                // forms.
                if (More() && (p_[i_] == U'*' || p_[i_] == U'+' || p_[i_] == U'?')) throw Refused{};
                atom = std::move(rep);
            }
            seq.items.push_back(std::move(atom));
        }
        return seq;
    }

    Item Atom() {
        // Sequence has already checked that a character is left.
        char32_t c = p_[i_++];
        Item item(Item::Literal);
        item.c = c;
        switch (c) {
        case U'(':
            // Only groups that start with "(?:" are accepted. When the pattern ends right after
            // '(', compare sees an empty rest, which differs, and so refuses it.
            if (p_.compare(i_, 2, U"?:") != 0) throw Refused{};
            i_ += 2;
            // Up to 1000 groups may be open at once, which also limits the recursion.
            if (++depth_ > 1000) throw Refused{};
            item = Choice();
            // Choice returns only at the end or at a ')', so if anything is left it is the closing
            // one, skipped next.
            if (!More()) throw Refused{};
            ++i_;
            --depth_;
            return item;
        case U'[': return Class();
        case U'.': return Item(Item::Any);
        case U'^': return Item(Item::Start);
        case U'$': return Item(Item::End);
        case U'*': case U'+': case U'?': case U']': case U'{': case U'}':
            throw Refused{};
        case U'\\':
            // Outside a class a backslash may only precede punctuation, so \d and \n are refused
            // here although Member accepts them.
            if (!More() || !Punctuation(p_[i_])) throw Refused{};
            item.c = p_[i_++];
            return item;
        default:
            return item;
        }
    }

    // One member: a code point, or 0 with the shorthand letter in `shorthand`.
    char32_t Member(char32_t& shorthand) {
        shorthand = 0;
        if (!More()) throw Refused{};
        char32_t c = p_[i_++];
        if (c != U'\\') return c;
        if (!More()) throw Refused{};
        char32_t e = p_[i_++];
        if (Punctuation(e)) return e;
        switch (e) {
        case U't': return U'\t';
        case U'n': return U'\n';
        case U'r': return U'\r';
        case U'f': return U'\f';
        case U'v': return U'\v';
        case U'd': case U'D': case U'w': case U'W': case U's': case U'S':
            shorthand = e;
            // A NUL in the pattern also gives 0, so callers must look at `shorthand` to tell the
            // two apart.
            return 0;
        default:
            throw Refused{};
        }
    }

    // Entered with the '[' already consumed. Leaves the position just after the closing ']'.
    Item Class() {
        Item cls(Item::Class);
        if (More() && p_[i_] == U'^') {
            cls.negated = true;
            ++i_;
        }
        // "[]" and "[^]" are refused; a ']' as first member has to be escaped.
        if (More() && p_[i_] == U']') throw Refused{};
        while (true) {
            if (!More()) throw Refused{};
            if (p_[i_] == U']') {
                ++i_;
                return cls;
            }
            char32_t shorthand = 0;
            char32_t low = Member(shorthand);
            // A '-' makes a range only if something other than ']' follows. In "[a-z]" it does; in
            // "[a-]" it is read as a member on the next round.
            if (i_ + 1 < p_.size() && p_[i_] == U'-' && p_[i_ + 1] != U']') {
                ++i_;
                char32_t shorthand2 = 0;
                char32_t high = Member(shorthand2);
                // A shorthand can't be the end of a range, and a reversed one such as "z-a" is
                // refused.
                if (shorthand != 0 || shorthand2 != 0 || high < low) throw Refused{};
                cls.ranges.push_back({low, high});
            } else if (shorthand != 0) {
                cls.shorthands += shorthand;
            } else {
                cls.ranges.push_back({low, low});
            }
        }
    }

    Text p_;
    std::size_t i_ = 0;
    // Groups open at the moment. It needs no reset after a refusal, because the Reader is then
    // thrown away.
    int depth_ = 0;
};

// Digits and word characters are ASCII only, while white space follows IsWhiteSpace. That takes
// one UTF-16 unit, so the range is tested before the cast; otherwise a code point above 0xFFFF
// would be cut down to an unrelated one.
bool InShorthand(char32_t letter, char32_t c) {
    bool digit = c >= U'0' && c <= U'9';
    bool word = digit || c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    bool space = c < 0x10000 && Lib::IsWhiteSpace(static_cast<wchar_t>(c));
    switch (letter) {
    case U'd': return digit;
    case U'D': return !digit;
    case U'w': return word;
    case U'W': return !word;
    case U's': return space;
    default: return !space;
    }
}

// Every code point whose upper-case mapping is `upper`: the brute-force answer.
const std::vector<char32_t>& SameUpper(char32_t upper) {
    static std::map<char32_t, std::vector<char32_t>> cache;
    // The insertion tells whether this is the first request for `upper`; only then is the table
    // searched. References into a std::map stay valid when other keys are added, so the returned
    // one does too.
    auto [it, inserted] = cache.try_emplace(upper);
    if (inserted) {
        // Adds the upper-case letter itself, as with A for the pair A and a.
        if (ToUpper(upper) == upper) it->second.push_back(upper);
        for (const Lib::CaseMapping& m : Lib::UpperCaseMappings()) {
            if (m.upper == upper) it->second.push_back(static_cast<char32_t>(m.code));
        }
    }
    return it->second;
}

// Backtracking by continuation: Match succeeds if the item fits at `i` and `next` accepts the
// position after it. A false from `next` sends the search back to the next possible way, so every
// split of the text is tried.
class Matcher {
public:
    Matcher(const Text& text, bool ignoreCase) : t_(text), ignoreCase_(ignoreCase) {}

    using Next = std::function<bool(std::size_t)>;

    bool Match(const Item& item, std::size_t i, const Next& next) const {
        switch (item.kind) {
        case Item::Literal:
            return i < t_.size() && Same(item.c, t_[i]) && next(i + 1);
        case Item::Class:
            // The end of the text is tested first, so a negated class needs a character too.
            // Negation applies to the case-folded answer: with case ignored, [^a] rejects both a
            // and A.
            return i < t_.size() && InClass(item, t_[i]) != item.negated && next(i + 1);
        case Item::Any:
            return i < t_.size() && next(i + 1);
        case Item::Start:
            // ^ and $ stand for the ends of the whole text, not of lines.
            return i == 0 && next(i);
        case Item::End:
            return i == t_.size() && next(i);
        case Item::Sequence:
            return Sequence(item, 0, i, next);
        case Item::Choice:
            for (const Item& alternative : item.items) {
                if (Match(alternative, i, next)) return true;
            }
            return false;
        case Item::Repeat:
            if (item.atMostOnce) return Match(item.items[0], i, next) || next(i);
            // The first round is required but may consume nothing, so "(?:a?)+" matches the empty
            // text.
            if (item.atLeastOnce) return Match(item.items[0], i, [&](std::size_t j) { return Loop(item, j, next); });
            return Loop(item, i, next);
        }
        return false;
    }

private:
    // Matches the children from index `k` on, each one's continuation being the rest of the
    // sequence. The lambdas capture by reference, which holds because they are called only while
    // this frame is active.
    bool Sequence(const Item& seq, std::size_t k, std::size_t i, const Next& next) const {
        if (k == seq.items.size()) return next(i);
        return Match(seq.items[k], i, [&](std::size_t j) { return Sequence(seq, k + 1, j, next); });
    }

    // Zero or more further rounds; a round that consumes nothing cannot help.
    bool Loop(const Item& rep, std::size_t i, const Next& next) const {
        // Requiring `j > i` is what ends the recursion: in "(?:a?)*" an empty round would
        // otherwise repeat at the same position forever.
        return next(i) || Match(rep.items[0], i, [&](std::size_t j) { return j > i && Loop(rep, j, next); });
    }

    bool Same(char32_t a, char32_t b) const { return a == b || (ignoreCase_ && ToUpper(a) == ToUpper(b)); }

    bool InClassExactly(const Item& cls, char32_t c) const {
        for (auto [low, high] : cls.ranges) {
            if (c >= low && c <= high) return true;
        }
        for (char32_t s : cls.shorthands) {
            if (InShorthand(s, c)) return true;
        }
        return false;
    }

    // With case ignored: some member shares c's upper-case mapping.
    bool InClass(const Item& cls, char32_t c) const {
        if (!ignoreCase_) return InClassExactly(cls, c);
        // For [a-z] and the character K, the code points sharing K's upper case include k, which
        // is in the range, so K matches.
        for (char32_t m : SameUpper(ToUpper(c))) {
            if (InClassExactly(cls, m)) return true;
        }
        return false;
    }

    // Only a reference, so the text must outlive the Matcher.
    const Text& t_;
    bool ignoreCase_;
};

} // namespace

// No value means the pattern was refused; otherwise the answer is whether it matches anywhere in
// the text.
std::optional<bool> ReferenceMatch(std::wstring_view pattern, std::wstring_view text, bool ignoreCase) {
    Item root;
    try {
        root = Reader(Decode(pattern)).Whole();
    } catch (const Refused&) {
        return std::nullopt;
    }
    Text t = Decode(text);
    Matcher matcher(t, ignoreCase);
    // The position after the last character counts as a start too, so "$" matches "abc" at 3 and
    // an empty text gets one attempt.
    for (std::size_t start = 0; start <= t.size(); ++start) {
        // Accepts any end position, so a match need not reach the end of the text.
        if (matcher.Match(root, start, [](std::size_t) { return true; })) return true;
    }
    return false;
}

} // namespace Quillet::Test
