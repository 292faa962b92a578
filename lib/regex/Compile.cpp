// Syntax tree to program, by Thompson's construction. Each piece compiles to a fragment
// with one entry and a list of dangling exits; the exits are threaded through the very
// instruction fields they will fill (as in RE2's compiler), so building needs no lists.
// Case folding and negation of classes happen here, once, and equal classes are shared.
#include "lib/regex/Program.h"

#include <utility>

namespace Quillet::Lib::RegexEngine {
namespace {

// A dangling exit: instruction index * 2, plus 1 when it is the `arg` field of a Split.
// Until patched, each such field holds the next exit of the same list (0 ends it; the
// instruction at 0 is never an exit, since the program starts with a placeholder).
struct ExitList {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
};

struct Fragment {
    std::uint32_t entry;
    ExitList exits;
};

class Compiler {
public:
    explicit Compiler(bool ignoreCase) : ignoreCase_(ignoreCase) {
        program_.insts.push_back({Op::Jump, 0, 0}); // index 0, never reached: keeps 0 free to end exit lists
    }

    Program Finish(const Node& tree) {
        Fragment whole = Emit(tree);
        Patch(whole.exits, Add(Op::Match));
        program_.start = whole.entry;
        program_.anchoredAtStart = AnchoredAtStart(tree);
        return std::move(program_);
    }

private:
    std::uint32_t Add(Op op, std::uint32_t out = 0, std::uint32_t arg = 0) {
        program_.insts.push_back({op, out, arg});
        return static_cast<std::uint32_t>(program_.insts.size() - 1);
    }

    std::uint32_t& Field(std::uint32_t exit) {
        Inst& inst = program_.insts[exit >> 1];
        return (exit & 1) != 0 ? inst.arg : inst.out;
    }

    ExitList Single(std::uint32_t exit) { return {exit, exit}; }

    ExitList Join(ExitList a, ExitList b) {
        if (a.head == 0) return b;
        if (b.head == 0) return a;
        Field(a.tail) = b.head;
        return {a.head, b.tail};
    }

    void Patch(ExitList exits, std::uint32_t target) {
        for (std::uint32_t exit = exits.head; exit != 0;) {
            std::uint32_t& field = Field(exit);
            exit = field;
            field = target;
        }
    }

    // An instruction whose `out` is its one exit.
    Fragment Leaf(Op op, std::uint32_t arg = 0) {
        std::uint32_t i = Add(op, 0, arg);
        return {i, Single(i << 1)};
    }

    Fragment Consume(const CharSet& set) {
        if (set.Ranges().size() == 1 && set.Ranges()[0] == CodePointRange{0, kMaxCodePoint}) return Leaf(Op::AnyChar);
        if (set.IsSingle()) return Leaf(Op::Char, static_cast<std::uint32_t>(set.Ranges()[0].low));
        for (std::size_t i = 0; i < program_.classes.size(); ++i) {
            if (program_.classes[i] == set) return Leaf(Op::Class, static_cast<std::uint32_t>(i));
        }
        program_.classes.push_back(set);
        return Leaf(Op::Class, static_cast<std::uint32_t>(program_.classes.size() - 1));
    }

    Fragment Emit(const Node& node) {
        switch (node.kind) {
        case Node::Kind::Empty:
            return Leaf(Op::Jump);
        case Node::Kind::Literal:
            if (!ignoreCase_) return Leaf(Op::Char, static_cast<std::uint32_t>(node.literal));
            return Consume(CharSet::CaseClosureOf(node.literal));
        case Node::Kind::Class:
            return Consume(FoldClass(node));
        case Node::Kind::AnyChar:
            return Leaf(Op::AnyChar);
        case Node::Kind::TextStart:
            return Leaf(Op::TextStart);
        case Node::Kind::TextEnd:
            return Leaf(Op::TextEnd);
        case Node::Kind::Concat: {
            Fragment result = Emit(node.children[0]);
            for (std::size_t i = 1; i < node.children.size(); ++i) {
                Fragment next = Emit(node.children[i]);
                Patch(result.exits, next.entry);
                result.exits = next.exits;
            }
            return result;
        }
        case Node::Kind::Alternate: {
            // Split(first, Split(second, ... last)): the last alternative needs no split.
            Fragment result = Emit(node.children.back());
            for (std::size_t i = node.children.size() - 1; i-- > 0;) {
                Fragment alternative = Emit(node.children[i]);
                std::uint32_t split = Add(Op::Split, alternative.entry, result.entry);
                result = {split, Join(alternative.exits, result.exits)};
            }
            return result;
        }
        case Node::Kind::Star: {
            Fragment body = Emit(node.children[0]);
            std::uint32_t split = Add(Op::Split, body.entry, 0);
            Patch(body.exits, split);
            return {split, Single((split << 1) | 1)};
        }
        case Node::Kind::Plus: {
            Fragment body = Emit(node.children[0]);
            std::uint32_t split = Add(Op::Split, body.entry, 0);
            Patch(body.exits, split);
            return {body.entry, Single((split << 1) | 1)};
        }
        case Node::Kind::Quest: {
            Fragment body = Emit(node.children[0]);
            std::uint32_t split = Add(Op::Split, body.entry, 0);
            return {split, Join(body.exits, Single((split << 1) | 1))};
        }
        }
        return Leaf(Op::Jump); // not reached: every kind is handled above
    }

    // Folding comes before negation: with case ignored, [^a] excludes both a and A.
    CharSet FoldClass(const Node& node) {
        for (const auto& [source, folded] : foldedClasses_) {
            if (source.negated == node.negated && source.set == node.set) return folded;
        }
        CharSet folded = ignoreCase_ ? node.set.CaseClosure() : node.set;
        if (node.negated) folded = folded.Complement();
        foldedClasses_.push_back({ClassSource{node.set, node.negated}, folded});
        return folded;
    }

    static bool AnchoredAtStart(const Node& node) {
        switch (node.kind) {
        case Node::Kind::TextStart:
            return true;
        case Node::Kind::Concat:
            return AnchoredAtStart(node.children[0]);
        case Node::Kind::Alternate:
            for (const Node& child : node.children) {
                if (!AnchoredAtStart(child)) return false;
            }
            return true;
        default:
            return false;
        }
    }

    struct ClassSource {
        CharSet set;
        bool negated;
    };

    bool ignoreCase_;
    Program program_;
    // Glob translation repeats the same class for every '?' and '*': fold each only once.
    std::vector<std::pair<ClassSource, CharSet>> foldedClasses_;
};

} // namespace

Program Compile(const Node& tree, bool ignoreCase) {
    Program program = Compiler(ignoreCase).Finish(tree);
    program.positions = BuildPositionAutomaton(program);
    return program;
}

} // namespace Quillet::Lib::RegexEngine
