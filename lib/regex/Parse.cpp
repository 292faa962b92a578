// Pattern text to syntax tree, by recursive descent over code points:
//   alternation := concat ('|' concat)*
//   concat      := (atom quantifier?)*
//   atom        := '(?:' alternation ')' | class | '.' | '^' | '$' | '\' punct | literal
//
// Escapes inside a class, as common engines read them:
//   \ before any ASCII punctuation   that character (\\ \] \[ \^ \- among them)
//   \d  [0-9]                        \D  everything else
//   \w  [A-Za-z0-9_]                 \W  everything else
//   \s  the White_Space set of lib/Text.h: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680,
//       U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000
//                                    \S  everything else
//   \t \n \r \f \v                   U+0009, U+000A, U+000D, U+000C, U+000B
// Any other escape (another letter or digit, a control, a non-ASCII character) is refused.
// Outside a class only the punctuation escapes exist: glob translation emits no others.
#include "lib/regex/Syntax.h"

#include "lib/Text.h"
#include "lib/regex/Regex.h"

#include <optional>
#include <string>

namespace Quillet::Lib::RegexEngine {
namespace {

[[nodiscard]] bool IsAsciiPunctuation(char32_t c) noexcept {
    return (c >= U'!' && c <= U'/') || (c >= U':' && c <= U'@') || (c >= U'[' && c <= U'`') || (c >= U'{' && c <= U'~');
}

// Read from IsWhiteSpace once, so that \s can never drift from the trimming rule.
const std::vector<CodePointRange>& WhiteSpaceRanges() {
    static const std::vector<CodePointRange> ranges = [] {
        std::vector<CodePointRange> found;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (IsWhiteSpace(static_cast<wchar_t>(c))) found.push_back({c, c});
        }
        CharSet merged(std::move(found));
        return std::vector<CodePointRange>(merged.Ranges().begin(), merged.Ranges().end());
    }();
    return ranges;
}

void AppendShorthand(char32_t letter, std::vector<CodePointRange>& ranges) {
    std::vector<CodePointRange> set;
    switch (letter) {
    case U'd': case U'D':
        set = {{U'0', U'9'}};
        break;
    case U'w': case U'W':
        set = {{U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}};
        break;
    default: // s, S
        set = WhiteSpaceRanges();
        break;
    }
    if (letter == U'D' || letter == U'W' || letter == U'S') {
        CharSet complement = CharSet(std::move(set)).Complement();
        ranges.insert(ranges.end(), complement.Ranges().begin(), complement.Ranges().end());
    } else {
        ranges.insert(ranges.end(), set.begin(), set.end());
    }
}

Node MakeNode(Node::Kind kind, char32_t literal = 0) {
    Node node;
    node.kind = kind;
    node.literal = literal;
    return node;
}

// One class member: a single code point, or (for \d and its kin) a set.
struct Member {
    static Member Single(char32_t c) { return {c, 0}; }
    static Member Shorthand(char32_t letter) { return {std::nullopt, letter}; }
    std::optional<char32_t> single;
    char32_t shorthand;
};

class Parser {
public:
    explicit Parser(std::wstring_view pattern) : pattern_(pattern) {}

    Node ParseWhole() {
        Node tree = ParseAlternation();
        if (pos_ < pattern_.size()) Fail(RegexErrorCode::UnmatchedParenthesis, pos_, pos_ + 1); // only a ')' stops it early
        return tree;
    }

private:
    [[noreturn]] void Fail(RegexErrorCode code, std::size_t from, std::size_t to) const {
        throw RegexPatternError(code, std::wstring(pattern_), std::wstring(pattern_.substr(from, to - from)));
    }

    [[nodiscard]] bool AtEnd() const noexcept { return pos_ >= pattern_.size(); }
    [[nodiscard]] wchar_t Peek() const noexcept { return pattern_[pos_]; }
    char32_t Next() noexcept { return NextCodePoint(pattern_, pos_); }

    Node ParseAlternation() {
        Node first = ParseConcat();
        if (AtEnd() || Peek() != L'|') return first;
        Node alternate = MakeNode(Node::Kind::Alternate);
        alternate.children.push_back(std::move(first));
        while (!AtEnd() && Peek() == L'|') {
            ++pos_;
            alternate.children.push_back(ParseConcat());
        }
        return alternate;
    }

    Node ParseConcat() {
        Node concat = MakeNode(Node::Kind::Concat);
        while (!AtEnd() && Peek() != L'|' && Peek() != L')') {
            std::size_t atomStart = pos_;
            Node atom = ParseAtom();
            if (!AtEnd() && IsQuantifier(Peek())) {
                // A bare anchor has nothing to repeat; a group holding one, "(?:$)*", is fine.
                if (pattern_[atomStart] == L'^' || pattern_[atomStart] == L'$') {
                    Fail(RegexErrorCode::MissingOperand, atomStart, pos_ + 1);
                }
                wchar_t q = pattern_[pos_++];
                if (!AtEnd() && IsQuantifier(Peek())) Fail(RegexErrorCode::NestedQuantifier, pos_ - 1, pos_ + 1);
                Node repeat = MakeNode(q == L'*' ? Node::Kind::Star : q == L'+' ? Node::Kind::Plus : Node::Kind::Quest);
                repeat.children.push_back(std::move(atom));
                atom = std::move(repeat);
            }
            concat.children.push_back(std::move(atom));
        }
        if (concat.children.empty()) return Node{};
        if (concat.children.size() == 1) return std::move(concat.children[0]);
        return concat;
    }

    static bool IsQuantifier(wchar_t c) noexcept { return c == L'*' || c == L'+' || c == L'?'; }

    Node ParseAtom() {
        std::size_t start = pos_;
        char32_t c = Next();
        switch (c) {
        case U'(': return ParseGroup(start);
        case U'[': return ParseClass(start);
        case U'.': return MakeNode(Node::Kind::AnyChar);
        case U'^': return MakeNode(Node::Kind::TextStart);
        case U'$': return MakeNode(Node::Kind::TextEnd);
        case U'*': case U'+': case U'?':
            Fail(RegexErrorCode::MissingOperand, start, pos_);
        case U']': case U'{': case U'}':
            Fail(RegexErrorCode::UnescapedMetacharacter, start, pos_);
        case U'\\': {
            if (AtEnd()) Fail(RegexErrorCode::TrailingBackslash, start, pos_);
            char32_t escaped = Next();
            if (!IsAsciiPunctuation(escaped)) Fail(RegexErrorCode::UnknownEscape, start, pos_);
            return MakeNode(Node::Kind::Literal, escaped);
        }
        default:
            return MakeNode(Node::Kind::Literal, c);
        }
    }

    Node ParseGroup(std::size_t start) {
        if (pattern_.substr(pos_, 2) != L"?:") Fail(RegexErrorCode::UnsupportedGroup, start, std::min(pos_ + 2, pattern_.size()));
        pos_ += 2;
        if (++depth_ > kMaxNesting) Fail(RegexErrorCode::NestingTooDeep, start, pos_);
        Node inside = ParseAlternation();
        if (AtEnd()) Fail(RegexErrorCode::MissingParenthesis, start, pos_);
        ++pos_; // ')'
        --depth_;
        return inside;
    }

    Node ParseClass(std::size_t start) {
        Node node = MakeNode(Node::Kind::Class);
        if (!AtEnd() && Peek() == L'^') {
            node.negated = true;
            ++pos_;
        }
        if (!AtEnd() && Peek() == L']') Fail(RegexErrorCode::EmptyClass, start, pos_ + 1);
        std::vector<CodePointRange> ranges;
        for (;;) {
            if (AtEnd()) Fail(RegexErrorCode::MissingBracket, start, pos_);
            if (Peek() == L']') {
                ++pos_;
                break;
            }
            std::size_t memberStart = pos_;
            Member low = ParseMember(start);
            // A '-' forms a range only between two members; before the ']' it is itself.
            if (pos_ + 1 < pattern_.size() && Peek() == L'-' && pattern_[pos_ + 1] != L']') {
                ++pos_;
                Member high = ParseMember(start);
                if (!low.single || !high.single) Fail(RegexErrorCode::RangeWithClassEscape, memberStart, pos_);
                if (*high.single < *low.single) Fail(RegexErrorCode::ReversedRange, memberStart, pos_);
                ranges.push_back({*low.single, *high.single});
            } else if (low.single) {
                ranges.push_back({*low.single, *low.single});
            } else {
                AppendShorthand(low.shorthand, ranges);
            }
        }
        node.set = CharSet(std::move(ranges));
        return node;
    }

    Member ParseMember(std::size_t classStart) {
        if (AtEnd()) Fail(RegexErrorCode::MissingBracket, classStart, pos_);
        std::size_t start = pos_;
        char32_t c = Next();
        if (c != U'\\') return Member::Single(c);
        if (AtEnd()) Fail(RegexErrorCode::TrailingBackslash, start, pos_);
        char32_t escaped = Next();
        if (IsAsciiPunctuation(escaped)) return Member::Single(escaped);
        switch (escaped) {
        case U'd': case U'D': case U'w': case U'W': case U's': case U'S':
            return Member::Shorthand(escaped);
        case U't': return Member::Single(U'\t');
        case U'n': return Member::Single(U'\n');
        case U'r': return Member::Single(U'\r');
        case U'f': return Member::Single(U'\f');
        case U'v': return Member::Single(U'\v');
        default:
            Fail(RegexErrorCode::UnknownEscape, start, pos_);
        }
    }

    std::wstring_view pattern_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

Node Parse(std::wstring_view pattern) { return Parser(pattern).ParseWhole(); }

} // namespace Quillet::Lib::RegexEngine
