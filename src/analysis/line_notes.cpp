/*
 * Gives a Python-style source line one fixed English sentence by testing kLineRules in table order
 * and taking the first rule that applies. rule_index builds bit masks on first use, so that for
 * each line only the rules worth testing are named: those keyed by the line's first byte and those
 * settled by the texts that find_line_texts reported. explain_trimmed_line walks these candidates
 * from the lowest rule number up, so table order still decides, and it falls back to kFallback
 * when none applies. explain_line trims and searches a line before that call, and build_line_notes
 * applies it over a 1-based line range, keeping only the lines that got a sentence.
 */
#include "analysis/line_notes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "analysis/patterns.h"
#include "cli/text.h"

namespace {
// How a rule tests the trimmed line. The texts of Contains and ContainsBoth rules, and the second
// text of a LoopKeyword rule, must be in the searched text set, because rule_index gets their bits
// from line_text_bit, which throws on an unknown text.
enum class Test { StartsWith, Equals, Contains, ContainsBoth, LoopKeyword };

struct LineRule {
    Test test;
    // Must not be empty, because its first byte is the by_first_byte key for StartsWith, Equals
    // and LoopKeyword rules.
    std::string_view text;
    std::string_view second;  // the other text of a two-text rule
    // Returned as is, so callers get a view of this whole literal and never a piece of it.
    std::string_view explanation;
};

// Shared by the import and from rules, so both return the same view.
constexpr std::string_view kDependency = "Loads a dependency so later code can use its APIs.";
constexpr std::string_view kBranch = "Checks a condition and runs this branch only when that condition is true.";

// Tested in order against the trimmed line; the first match decides.
constexpr std::array<LineRule, 41> kLineRules = {{
    {Test::StartsWith, "import ", {}, kDependency},
    {Test::StartsWith, "from ", {}, kDependency},
    {Test::StartsWith, "if ", {}, kBranch},
    {Test::StartsWith, "elif ", {}, kBranch},
    {Test::Equals, "else:", {}, "Runs this fallback branch when the preceding conditions were false."},
    {Test::StartsWith, "while ", {}, "Repeats the enclosed work while this condition remains true."},
    {Test::Equals, "try:", {}, "Starts protected work that may fail at runtime."},
    {Test::StartsWith, "except", {}, "Handles an error raised by the protected work."},
    {Test::StartsWith, "finally", {}, "Runs cleanup whether the protected work succeeded or failed."},
    {Test::StartsWith, "return", {}, "Returns control and an optional result to the caller."},
    {Test::StartsWith, "raise ", {}, "Stops this path by raising an error for the caller to handle."},
    {Test::StartsWith, "with ", {}, "Opens a managed resource and guarantees that it is cleaned up afterward."},
    {Test::StartsWith, "await ", {}, "Waits for asynchronous work without blocking the entire program."},
    {Test::Contains, "torch.device", {}, "Chooses the compute device, usually GPU when available and CPU otherwise."},
    {Test::Contains, "cv2.setNumThreads", {},
     "Limits OpenCV's internal thread usage. This can reduce CPU contention when other libraries also use "
     "threads."},
    {Test::Contains, "cv2.imread", {},
     "Reads an image file from disk. If the path is wrong or the file is missing, OpenCV returns an empty "
     "result."},
    {Test::Contains, "torch.randn", {}, "Creates synthetic tensors used as sample input or labels."},
    {Test::Contains, "torch.randint", {}, "Creates synthetic tensors used as sample input or labels."},
    {Test::Contains, "TensorDataset", {}, "Bundles tensors into a dataset object."},
    {Test::Contains, "DataLoader", {}, "Creates mini-batches and optionally shuffles data during training."},
    {Test::Contains, "YOLO(", {}, "Loads a YOLO model for object detection."},
    {Test::Contains, "cv2.VideoCapture", {}, "Opens the video stream so frames can be read."},
    {Test::Contains, "threading.Thread", {}, "Starts a background thread for concurrent work."},
    {Test::Contains, "mp.Process", {}, "Starts separate Python processes for parallel inference work."},
    {Test::Contains, "multiprocessing", {}, "Starts separate Python processes for parallel inference work."},
    {Test::Contains, "Queue", {}, "Creates a queue that passes work between producers and consumers."},
    {Test::StartsWith, "class ", {}, "Defines a reusable object or model component."},
    {Test::StartsWith, "def ", {}, "Defines a callable function or method."},
    {Test::Contains, "nn.Linear", {}, "Adds a learnable linear layer to transform feature dimensions."},
    {Test::Contains, "ReLU", {}, "Adds a non-linear activation so the model can learn non-linear patterns."},
    {Test::Contains, "Sigmoid", {}, "Squashes output into a probability-like value."},
    {Test::Contains, "BCELoss", {}, "Creates binary classification loss."},
    {Test::Contains, "optim.", {}, "Creates an optimizer that updates model parameters."},
    {Test::LoopKeyword, "for ", " for ", "Starts a repeated loop, often over epochs or batches."},
    {Test::Contains, ".train()", {}, "Switches the model into training mode."},
    {Test::Contains, "zero_grad", {}, "Clears old gradients before the next backward pass."},
    {Test::Contains, "loss.backward", {}, "Computes gradients through backpropagation."},
    {Test::Contains, "optimizer.step", {}, "Applies gradients to update trainable parameters."},
    {Test::Contains, "print(", {}, "Reports runtime information to the terminal."},
    {Test::Contains, "=", {}, "Computes and stores a value that later lines can use."},
    {Test::ContainsBoth, "(", ")", "Calls another function or object to perform this step."},
}};

// Returned for a line that is neither blank nor a comment and that no rule takes, such as "pass"
// or "else :".
constexpr std::string_view kFallback = "Continues the function's current operation.";

// Which rules can apply to a line, so that only those are tested: the rules that look at
// the start of the line, by its first byte, and the rules that each found text decides.
struct RuleIndex {
    // Rule i is bit i of one uint64_t mask, so the table can hold at most 64 rules.
    static_assert(kLineRules.size() <= 64);
    std::array<uint64_t, 256> by_first_byte{};  // rules testing the start or the whole line
    std::array<uint64_t, 64> by_text{};         // Contains and LoopKeyword rules, by the bit of their text
    // Bits of "(" and ")" in LineTexts. The call rule needs both to be found, in any order.
    LineTexts open_paren = 0;
    LineTexts close_paren = 0;
    uint64_t both_parens = 0;  // the ContainsBoth rule
};

const RuleIndex& rule_index() {
    // Built once, on the first call. If line_text_bit throws, or a second ContainsBoth rule
    // appears, the exception reaches the caller; as with any function-local static, the next call
    // then tries to build the index again.
    static const RuleIndex index = [] {
        RuleIndex built;
        auto text_bit_index = [](std::string_view text) { return std::countr_zero(line_text_bit(text)); };
        for (size_t i = 0; i < kLineRules.size(); ++i) {
            const LineRule& rule = kLineRules[i];
            const uint64_t bit = uint64_t{1} << i;
            switch (rule.test) {
                case Test::StartsWith:
                case Test::Equals:
                    // For these rules the first byte is a necessary condition, so they become
                    // candidates only for lines starting with it; "else:" and "elif " both sit
                    // under 'e'.
                    built.by_first_byte[static_cast<unsigned char>(rule.text.front())] |= bit;
                    break;
                case Test::Contains:
                    // A found text alone settles a Contains rule, so the rule's bit is stored
                    // under the text's bit position. Texts that no rule uses keep a zero mask.
                    built.by_text[text_bit_index(rule.text)] |= bit;
                    break;
                case Test::LoopKeyword:
                    // The loop rule applies either at the line start ("for x in y:") or wherever "
                    // for " occurs ("[x for x in y]"), so it is entered under both keys.
                    built.by_first_byte[static_cast<unsigned char>(rule.text.front())] |= bit;
                    built.by_text[text_bit_index(rule.second)] |= bit;
                    break;
                case Test::ContainsBoth:
                    // explain_trimmed_line checks only one pair of texts, so without this check a
                    // second two-text rule would never apply.
                    if (built.both_parens != 0) throw std::logic_error("one two-text rule expected");
                    built.open_paren = line_text_bit(rule.text);
                    built.close_paren = line_text_bit(rule.second);
                    built.both_parens = bit;
                    break;
            }
        }
        return built;
    }();
    return index;
}

// The rule's own test, for a rule that the index named as a candidate.
bool candidate_matches(const LineRule& rule, std::string_view t) {
    // Reached only for a rule that is not already in decided, because the caller checks decided
    // first.
    switch (rule.test) {
        case Test::StartsWith:
            return t.starts_with(rule.text);
        case Test::Equals:
            return t == rule.text;
        case Test::LoopKeyword:
            return t.starts_with(rule.text);  // named through its first byte only
        case Test::Contains:
        case Test::ContainsBoth:
            return true;  // named only when its texts were found
    }
    // Reached only with a Test value outside the enumerators.
    return false;
}
}  // namespace

std::string_view explain_trimmed_line(std::string_view trimmed, LineTexts found) {
    // Blank lines and lines starting with '#' get the empty view, which build_line_notes uses to
    // skip them. A '#' later in the line does not count, as in "total += 1  # count".
    if (trimmed.empty() || trimmed.front() == '#') return {};
    const RuleIndex& index = rule_index();
    uint64_t decided = 0;  // rules whose texts were found: they apply
    // Visits each set bit of found by clearing the lowest one each round. For example, found
    // holding "=" (bit 8) adds by_text[8], the mask of the assignment rule.
    for (LineTexts rest = found; rest != 0; rest &= rest - 1) decided |= index.by_text[std::countr_zero(rest)];
    if ((found & index.open_paren) != 0 && (found & index.close_paren) != 0) decided |= index.both_parens;
    // Rules keyed by the first byte are only candidates. For "forward", the 'f' mask names "from
    // ", "finally" and the loop rule, and none of them passes its own test.
    uint64_t candidates = decided | index.by_first_byte[static_cast<unsigned char>(trimmed.front())];
    // The first rule in table order that applies decides.
    for (; candidates != 0; candidates &= candidates - 1) {
        // Taking the lowest set bit first follows table order. "returned = compute()" has decided
        // bits for the "=" and call rules, but 'r' adds the earlier "return" rule, which matches
        // because its text has no trailing space.
        const int i = std::countr_zero(candidates);
        if ((decided >> i) & 1u || candidate_matches(kLineRules[static_cast<size_t>(i)], trimmed))
            return kLineRules[static_cast<size_t>(i)].explanation;
    }
    return kFallback;
}

std::string_view explain_line(std::string_view line) {
    const std::string_view trimmed = trim_view(line);
    // Only the trimmed part is searched, so a text such as "return " whose space falls just past
    // that part is not found here.
    return explain_trimmed_line(trimmed, find_line_texts(trimmed));
}

std::vector<LineNote> build_line_notes(const std::vector<std::string_view>& lines, int32_t start_line,
                                       int32_t end_line) {
    std::vector<LineNote> notes;
    // Clips the range to the file in 64 bits, so that lines.size() is not narrowed. An end below
    // the start, or below 1, yields no notes.
    const int64_t last = std::min<int64_t>(end_line, static_cast<int64_t>(lines.size()));
    // A start below 1 is raised to 1. Since n is 1-based, lines[n - 1] is line n.
    for (int64_t n = std::max<int32_t>(start_line, 1); n <= last; ++n) {
        const std::string_view line = lines[static_cast<size_t>(n - 1)];
        const std::string_view explanation = explain_line(line);
        // Blank lines and comment lines get no note.
        if (explanation.empty()) continue;
        // Keeps the file's own line number, the trimmed code (trailing comment included) and the
        // sentence view from the rule table.
        notes.push_back(
            LineNote{static_cast<int32_t>(n), SharedText(trim_view(line)), FixedText::of_literal(explanation)});
    }
    return notes;
}
