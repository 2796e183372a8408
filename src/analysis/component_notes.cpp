/*
 * Turns a component's kind, name and source into plain-language notes using fixed keyword tables.
 * The source is first reduced to a SourceTraits bit set of which known texts occur in it. Each
 * TextRule table is then matched against that set through masks built once per table.
 * explain_component tries exact-name notes first, then a few kind and name cases, then up to four
 * behaviour phrases. classify_stage applies name keywords and traits in a fixed priority,
 * describe_output takes the first matching rule, and list_side_effects takes every match; each
 * also has an overload taking precomputed traits, so callers can union per-line traits instead of
 * rescanning.
 */
#include "analysis/component_notes.h"

#include <algorithm>
#include <array>

#include "analysis/line_texts.h"
#include "cli/text.h"

namespace {
// Each rule names the texts it looks for in the source; a rule matches when any of
// them occurs, or, for `needs_all`, when all of them do.
struct TextRule {
    // Holds up to two texts; a rule with one text leaves the second empty, and mask_of skips empty
    // entries.
    std::array<std::string_view, 2> texts;
    // When true, every text must occur: q.get() alone does not count as receiving queued work
    // unless "queue" also appears somewhere in the source.
    bool needs_all;
    std::string_view result;
};

// Checked in table order, and matched phrases keep that order in the sentence, so earlier entries
// win once kMaxPhrases is reached.
constexpr std::array<TextRule, 11> kBehaviourPhrases = {{
    {{"VideoCapture", ".read()"}, false, "reads input frames or records"},
    {{".get(", "queue"}, true, "receives queued work"},
    {{".put("}, false, "passes its result to another stage through a queue"},
    {{"YOLO", "model("}, false, "runs model inference"},
    {{"threading.Thread"}, false, "starts background threads"},
    {{"mp.Process", "multiprocessing.Process"}, false, "starts worker processes"},
    {{"while "}, false, "keeps working in a loop until its stop condition is reached"},
    {{"try:"}, false, "handles runtime failures so the surrounding pipeline can continue or shut down cleanly"},
    {{"open(", "VideoWriter"}, false, "writes an output artifact"},
    {{"print(", "logging."}, false, "reports runtime information"},
    {{"return "}, false, "returns the processed value to its caller"},
}};
// Example: a body with VideoCapture, .put(, YOLO, threading.Thread and while matches five rules;
// the "while" phrase is dropped.
constexpr size_t kMaxPhrases = 4;

// Order is priority, because describe_output returns only the first match: a body with both yield
// and return reports the yielded stream, and any "return " hides a .put( or an open(. A bare
// "return" at line end has no trailing space and does not match.
constexpr std::array<TextRule, 4> kOutputs = {{
    {{"yield "}, false, "A stream of values yielded to the caller"},
    {{"return "}, false, "A computed value returned to the caller"},
    {{".put("}, false, "Work or results placed on a queue"},
    {{"VideoWriter", "open("}, false, "A file or media artifact"},
}};
constexpr std::string_view kNoOutput = "No direct return value";

// Unlike kOutputs, every matching entry is reported, in table order; ".get(" matches any such
// call, such as requests.get(, not only a queue's.
constexpr std::array<TextRule, 7> kSideEffects = {{
    {{".put(", ".get("}, false, "Uses shared queues"},
    {{"threading.Thread"}, false, "Starts threads"},
    {{"mp.Process"}, false, "Starts processes"},
    {{"VideoCapture", "requests."}, false, "Performs external I/O"},
    {{"VideoWriter", "open("}, false, "Reads or writes files"},
    {{"print(", "logging."}, false, "Writes logs"},
    {{"global ", ".set()"}, false, "Changes shared state"},
}};
// Returned as the only entry when nothing matches, so the list is never empty.
constexpr std::string_view kNoSideEffects = "No obvious external side effects";

// Cap for extract_inputs: a ten-parameter list keeps only the first eight names.
constexpr size_t kMaxInputs = 8;

// ORs the bits of a rule's texts, so {"VideoCapture", ".read()"} yields a two-bit mask.
LineTexts mask_of(const TextRule& rule) {
    LineTexts mask = 0;
    for (std::string_view text : rule.texts)
        if (!text.empty()) mask |= line_text_bit(text);
    return mask;
}

// One mask per rule at the same index; callers keep the result in a function-local static so it is
// built once.
template <size_t N>
std::array<LineTexts, N> masks_of(const std::array<TextRule, N>& rules) {
    std::array<LineTexts, N> masks{};
    for (size_t i = 0; i < N; ++i) masks[i] = mask_of(rules[i]);
    return masks;
}

// With needs_all, every bit of the mask must be found; otherwise any one bit suffices. For the
// queue rule, finding only ".get(" fails.
bool rule_matches(const TextRule& rule, LineTexts mask, SourceTraits source) {
    return rule.needs_all ? (source.found & mask) == mask : (source.found & mask) != 0;
}

// Plain substring search on an already lowercased name, so "distribut" matches "frame_distributor"
// and "read" matches "start_reader".
bool name_has_any(std::string_view lower_name, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return lower_name.find(w) != std::string_view::npos; });
}

// The bits of the texts that the stage and explanation rules test one by one.
struct NamedTexts {
    LineTexts nn_module = line_text_bit("nn.Module");
    LineTexts video_writer = line_text_bit("VideoWriter");
    LineTexts video_capture = line_text_bit("VideoCapture");
    // Either text sets a bit here, so a nonzero test against this mask fires on threads or
    // processes alike; "multiprocessing.Process" sets neither bit.
    LineTexts threads_or_processes = line_text_bit("threading.Thread") | line_text_bit("mp.Process");
};

// Built on the first call and shared afterwards, so each line_text_bit lookup runs once.
const NamedTexts& named() {
    static const NamedTexts texts;
    return texts;
}
}  // namespace

// Traits record only which texts occur, not where or how often.
SourceTraits source_traits(std::string_view text) { return {find_line_texts(text)}; }

// Lookup in explain_component is by exact, case-sensitive name, whatever the component's kind or
// source.
const std::vector<KnownComponentNote>& known_component_notes() {
    static const std::vector<KnownComponentNote> notes = {
        {"signal_handler",
         "Handles Ctrl+C or termination signals by setting the shared stop flag so the whole pipeline can shut down."},
        {"FramePacket",
         "Data object for one video frame plus metadata such as frame id, timestamp, and FPS."},
        {"DetectionResult",
         "Data object that carries a processed frame plus detected people and detected items."},
        {"EventRecord",
         "Data object describing an event, including camera, time range, person, item, and frames used for the clip."},
        {"safe_put_mp",
         "Safely pushes work into a multiprocessing queue. If the queue is full, it discards old work instead of blocking forever."},
        {"bbox_center",
         "Computes the center point of a bounding box."},
        {"bbox_width",
         "Computes bounding-box width while avoiding zero-size boxes."},
        {"bbox_height",
         "Computes bounding-box height while avoiding zero-size boxes."},
        {"point_inside_bbox",
         "Checks whether a point is inside a detection bounding box."},
        {"distance",
         "Computes distance between two points, usually for person-item association."},
        {"crop_bbox",
         "Cuts a detected region out of the frame for later display, storage, or AI description."},
        {"draw_everything",
         "Draws people, items, labels, and event state onto a frame for visual debugging."},
        {"rtsp_reader",
         "Producer stage. Opens the RTSP camera stream, reads frames continuously, wraps them as FramePacket objects, and pushes them into the frame queue."},
        {"detect_people",
         "Inference helper. Runs the person YOLO model on one frame and converts model output into person detections."},
        {"detect_items",
         "Inference helper. Runs the item YOLO model on one frame and converts model output into tracked item detections."},
        {"associate_items_with_people",
         "Association stage. Decides which item belongs to which person by comparing item positions with person boxes."},
        {"inference_worker",
         "Worker process. Receives frames from its input queue, runs YOLO detection, and sends DetectionResult objects to the result queue."},
        {"RollingFrameBuffer",
         "Keeps recent frames in memory so event clips can include context before and after the important moment."},
        {"ItemState",
         "State machine for an item. Tracks whether it is present, missing, stable enough to count, and ready to fire an event."},
        {"describe_clip_with_ai",
         "Post-processing stage. Produces a text description for a generated event clip."},
        {"write_video_opencv",
         "Writes buffered frames into a video file using OpenCV."},
        {"convert_mp4_to_h264",
         "Uses ffmpeg to convert a written video into H.264 MP4 for wider compatibility."},
        {"create_event_clip",
         "Builds the final event artifact: chooses frames, writes video, converts it, and queues AI description."},
        {"ai_worker",
         "Background thread. Pulls completed clips from the AI queue and writes description metadata."},
        {"EventManager",
         "Coordinator for event logic. It receives detections, updates item states, decides when events happen, and triggers clip creation."},
        {"result_consumer",
         "Consumer stage. Pulls DetectionResult objects, feeds them into EventManager, and optionally shows debug frames."},
        {"debug_display",
         "Display cleanup/watch loop for OpenCV windows."},
        {"monitor_thread",
         "Health monitor. Periodically prints queue sizes and runtime state so stalls can be noticed."},
        {"frame_distributor",
         "Fan-out stage. Takes frames from the shared frame queue and distributes them across inference worker queues."},
        {"start_inference_processes",
         "Startup helper. Creates worker queues, starts multiprocessing inference workers, and records process handles."},
        {"stop_inference_processes",
         "Shutdown helper. Sends stop signals to worker processes and terminates any that do not exit."},
        {"start_ai_threads",
         "Startup helper. Starts background AI description threads."},
    };
    return notes;
}

std::string explain_component(std::string_view kind, std::string_view name, std::string_view source) {
    return explain_component(kind, name, source_traits(source));
}

// Order decides the result: known notes, then a class with nn.Module, then forward, __init__, any
// other class, then a generated sentence. A known name therefore beats all source evidence.
std::string explain_component(std::string_view kind, std::string_view name, SourceTraits source) {
    for (const KnownComponentNote& note : known_component_notes())
        if (note.name == name) return std::string(note.explanation);
    // Only kind "class" qualifies; a "def" whose source mentions nn.Module falls through to the
    // generated sentence.
    if (kind == "class" && (source.found & named().nn_module) != 0)
        return "Neural-network model class. It groups trainable layers and defines how input data moves through "
               "them.";
    if (name == "forward") return "Forward pass. This is the runtime data path used when the model receives input.";
    if (name == "__init__")
        return "Constructor. It prepares fields, layers, and configuration needed before the object is used.";
    // Compares the literal kind, so "struct" or any other kind gets the Function sentence.
    if (kind == "class") return "Class. It groups related state and behavior into a reusable component.";

    std::string text = name == "main" ? std::string("Application entry point main coordinates startup and top-level execution")
                                      : "Function " + std::string(name) + " is one isolated step in the program";
    static const auto masks = masks_of(kBehaviourPhrases);
    std::vector<std::string_view> phrases;
    // Stops scanning once kMaxPhrases phrases are collected.
    for (size_t i = 0; i < kBehaviourPhrases.size() && phrases.size() < kMaxPhrases; ++i)
        if (rule_matches(kBehaviourPhrases[i], masks[i], source)) phrases.push_back(kBehaviourPhrases[i].result);
    if (phrases.empty()) return text + ". Its name and callers show where it participates in the larger flow.";
    text += ". It ";
    for (size_t i = 0; i < phrases.size(); ++i) {
        // Joins as "It A, B, and C."; two phrases give "It A, and B.", one gives "It A.".
        if (i > 0) text += i + 1 == phrases.size() ? ", and " : ", ";
        text += phrases[i];
    }
    return text + ".";
}

std::string classify_stage(std::string_view kind, std::string_view name, std::string_view source) {
    return classify_stage(kind, name, source_traits(source));
}

// Returns the first stage whose test passes, in the order Entry, Output, Input, Infrastructure,
// State, Processing; "read_worker" is Input although it contains "worker".
std::string classify_stage(std::string_view kind, std::string_view name, SourceTraits source) {
    // Keyword tests use the lowercased name, but the Entry test uses the raw name, so "Main" ends
    // as Processing.
    const std::string lower = ascii_lower(name);
    if (name == "main" || name == "__main__") return "Entry";
    // Output words are tested before Input, so "save_and_load" is Output.
    if (name_has_any(lower, {"write", "save", "clip", "convert", "display", "draw", "describe"})) return "Output";
    if ((source.found & named().video_writer) != 0) return "Output";
    if (name_has_any(lower, {"read"})) return "Input";
    if (name_has_any(lower, {"load", "fetch", "receive"}) || (source.found & named().video_capture) != 0)
        return "Input";
    if (name_has_any(lower, {"start", "stop", "worker", "monitor", "distribut", "signal"})) return "Infrastructure";
    // Traits here count only mp.Process and threading.Thread, so a body using
    // multiprocessing.Process stays Processing.
    if (name_has_any(lower, {"safe_put"}) || (source.found & named().threads_or_processes) != 0)
        return "Infrastructure";
    // Any class that passed none of the earlier tests lands here, including an nn.Module model.
    if (kind == "class" || name_has_any(lower, {"state", "manager", "update", "reset"})) return "State";
    return "Processing";
}

// Parameters come from the source; the signature only decides whether "No arguments" is reported.
std::vector<std::string> extract_inputs(std::string_view signature, std::string_view source) {
    std::vector<std::string> inputs;
    std::string_view parameters;
    // Takes the first '(' and the first ')' after it, so a nested call ends the list early: "a,\n
    // b=g(1),\n c)" gives a and b. With no ')', parameters stay empty.
    const size_t open = source.find('(');
    if (open != std::string_view::npos) {
        const size_t close = source.find(')', open + 1);
        if (close != std::string_view::npos) parameters = source.substr(open + 1, close - open - 1);
    }
    // A parameter list may span lines: a line feed reads as a space. Trimming treats
    // both alike, so only the line feeds left inside a name need replacing.
    size_t start = 0;
    // Using <= lets the piece after the last comma be read; empty parameters yield one empty
    // piece, which is skipped.
    while (start <= parameters.size() && inputs.size() < kMaxInputs) {
        size_t comma = parameters.find(',', start);
        if (comma == std::string_view::npos) comma = parameters.size();
        std::string_view name = trim_view(parameters.substr(start, comma - start));
        // Cuts at the earlier of '=' or ':'; npos for an absent one leaves the piece whole, and
        // "key: int = 3" becomes "key".
        name = trim_view(name.substr(0, std::min(name.find('='), name.find(':'))));
        while (!name.empty() && name.front() == '*') name.remove_prefix(1);
        // Receivers self and cls are not inputs; empty pieces from trailing commas are skipped
        // too.
        if (!name.empty() && name != "self" && name != "cls") {
            std::string& input = inputs.emplace_back(name);
            std::replace(input.begin(), input.end(), '\n', ' ');
        }
        start = comma + 1;
    }
    // Needs a literal "()" in the signature: "def m(self):" and "def m(cls, ):" both give an empty
    // list.
    if (inputs.empty() && signature.find("()") != std::string_view::npos) inputs.emplace_back("No arguments");
    return inputs;
}

std::string describe_output(std::string_view source) { return describe_output(source_traits(source)); }

// First matching kOutputs rule wins, otherwise kNoOutput.
std::string describe_output(SourceTraits source) {
    static const auto masks = masks_of(kOutputs);
    for (size_t i = 0; i < kOutputs.size(); ++i)
        if (rule_matches(kOutputs[i], masks[i], source)) return std::string(kOutputs[i].result);
    return std::string(kNoOutput);
}

std::vector<std::string> list_side_effects(std::string_view source) { return list_side_effects(source_traits(source)); }

// Collects every matching kSideEffects rule in table order.
std::vector<std::string> list_side_effects(SourceTraits source) {
    static const auto masks = masks_of(kSideEffects);
    std::vector<std::string> effects;
    for (size_t i = 0; i < kSideEffects.size(); ++i)
        if (rule_matches(kSideEffects[i], masks[i], source)) effects.emplace_back(kSideEffects[i].result);
    if (effects.empty()) effects.emplace_back(kNoSideEffects);
    return effects;
}
