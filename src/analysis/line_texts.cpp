/*
 * Holds the single list of texts that the line and component rules search for, and gives each text
 * the bit of LineTexts at its position in kTexts. The needle set is built once on first use, and
 * find_line_texts searches a text in one pass. line_text_bit lets rules name a text's bit, and
 * untrimmed_line_texts corrects a trimmed search for texts that end in a space.
 */
#include "analysis/line_texts.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "analysis/patterns.h"
#include "cli/text.h"

namespace {
// This order fixes the bit numbers that rule indexes store, so reordering changes every LineTexts
// value. make_needle_set throws on an empty text or on more than 64 texts. "=" sits at index 8, so
// its bit is 256.
constexpr std::array<std::string_view, 55> kTexts = {
    // statement notes and warnings
    "cv2.setNumThreads(0)", "cv2.imread", "RTSP_URL", "PERSON_MODEL_PATH", "ITEM_MODEL_PATH", "STOP_EVENT",
    "frame_queue", "result_queue", "=", "test.jpg", "username:password",
    // line explanations
    "torch.device", "cv2.setNumThreads", "torch.randn", "torch.randint", "TensorDataset", "DataLoader", "YOLO(",
    "cv2.VideoCapture", "threading.Thread", "mp.Process", "multiprocessing", "Queue", "nn.Linear", "ReLU",
    "Sigmoid", "BCELoss", "optim.", " for ", ".train()", "zero_grad", "loss.backward", "optimizer.step", "print(",
    "(", ")",
    // component explanations, stages and contracts
    "VideoCapture", ".read()", ".get(", "queue", ".put(", "YOLO", "model(", "multiprocessing.Process", "while ",
    "try:", "open(", "VideoWriter", "logging.", "return ", "yield ", "requests.", "global ", ".set()", "nn.Module",
};

const NeedleSet& text_set() {
    static const NeedleSet set = make_needle_set(kTexts);
    return set;
}
}  // namespace

LineTexts find_line_texts(std::string_view text) { return find_needles(text_set(), text); }

LineTexts line_text_bit(std::string_view text) {
    const auto it = std::find(kTexts.begin(), kTexts.end(), text);
    if (it == kTexts.end()) throw std::logic_error("unknown line text: " + std::string(text));
    return LineTexts{1} << (it - kTexts.begin());
}

LineTexts untrimmed_line_texts(std::string_view line, std::string_view trimmed, LineTexts found_in_trimmed) {
    const size_t end = static_cast<size_t>(trimmed.data() - line.data()) + trimmed.size();
    // Needs trimmed to be a view into line. Nothing changes unless the byte right after the
    // trimmed part is a space, as in "    return \r" but not "    return\r".
    if (trimmed.empty() || end >= line.size() || line[end] != ' ') return found_in_trimmed;
    // Only a text whose last byte is the space after the trimmed part can be added.
    LineTexts found = found_in_trimmed;
    for (size_t i = 0; i < kTexts.size(); ++i) {
        const std::string_view text = kTexts[i];
        // Only texts that end in a blank but do not start with one can be cut off by trimming at
        // the end, such as "return " and "while "; " for " is skipped.
        if (text.size() < 2 || text.back() != ' ' || text.front() == ' ') continue;
        if (trimmed.ends_with(text.substr(0, text.size() - 1))) found |= LineTexts{1} << i;
    }
    return found;
}

ScannedLine scan_line(std::string_view line) {
    const std::string_view trimmed = trim_view(line);
    return {trimmed, find_line_texts(trimmed)};
}
