/*
 * Checks explain_line against lines whose expected sentence often depends on rule order. It also
 * checks that build_line_notes keeps file line numbers, trims the code and drops blank and comment
 * lines. The expected sentences are separate literals here, so EXPECT_EQ compares their contents
 * and not their addresses.
 */
#include "analysis/line_notes.h"

#include <gtest/gtest.h>

#include "cli/text.h"

namespace {
// Copies of table sentences shared by several cases below.
constexpr std::string_view kDependency = "Loads a dependency so later code can use its APIs.";
constexpr std::string_view kBranch = "Checks a condition and runs this branch only when that condition is true.";
constexpr std::string_view kLoop = "Starts a repeated loop, often over epochs or batches.";
constexpr std::string_view kAssign = "Computes and stores a value that later lines can use.";
constexpr std::string_view kCall = "Calls another function or object to perform this step.";
constexpr std::string_view kFallback = "Continues the function's current operation.";
constexpr std::string_view kQueue = "Creates a queue that passes work between producers and consumers.";
constexpr std::string_view kProcesses = "Starts separate Python processes for parallel inference work.";
constexpr std::string_view kDataLoader = "Creates mini-batches and optionally shuffles data during training.";
constexpr std::string_view kReturn = "Returns control and an optional result to the caller.";
}  // namespace

// An empty expected sentence means the line is blank, whitespace only, or a comment.
TEST(LineNotes, ExplainLineRulesInOrder) {
    // Exact-match rules: "else :" and "try:  # risky" differ from "else:" and "try:", and no other
    // rule applies to them, so they get the fallback. "x = relu(sigmoid(y))" gets the assignment
    // sentence because the search is case-sensitive and misses "ReLU" and "Sigmoid".
    struct Case {
        std::string_view line, explanation;
    };
    // Ordering cases: "class FrameQueue:" gets the queue sentence because the Queue rule comes
    // before the class rule, and "def train(loader: DataLoader):" gets the DataLoader sentence for
    // the same reason. "if(x):" misses "if " and falls to the call rule, while "if(x == 1):" hits
    // the earlier "=" rule.
    const Case cases[] = {
        {"", ""},
        {" \t \r", ""},
        {"    # comment = f(x)", ""},
        {"import os", kDependency},
        {"  from a import b\r", kDependency},
        {"if x > 1:", kBranch},
        {"elif y:", kBranch},
        {"if(x):", kCall},
        {"if(x == 1):", kAssign},
        {"else:", "Runs this fallback branch when the preceding conditions were false."},
        {"else :", kFallback},
        {"while running:", "Repeats the enclosed work while this condition remains true."},
        {"try:", "Starts protected work that may fail at runtime."},
        {"try:  # risky", kFallback},
        {"except ValueError as e:", "Handles an error raised by the protected work."},
        {"finally:", "Runs cleanup whether the protected work succeeded or failed."},
        {"return", kReturn},
        {"returned = compute()", kReturn},
        {"raise ValueError('x')", "Stops this path by raising an error for the caller to handle."},
        {"with open(p) as f:", "Opens a managed resource and guarantees that it is cleaned up afterward."},
        {"await client.send(x)", "Waits for asynchronous work without blocking the entire program."},
        {"device = torch.device('cuda')",
         "Chooses the compute device, usually GPU when available and CPU otherwise."},
        {"cv2.setNumThreads(0)",
         "Limits OpenCV's internal thread usage. This can reduce CPU contention when other libraries also use "
         "threads."},
        {"img = cv2.imread(p)",
         "Reads an image file from disk. If the path is wrong or the file is missing, OpenCV returns an empty "
         "result."},
        {"x = torch.randn(4, 3)", "Creates synthetic tensors used as sample input or labels."},
        {"y = torch.randint(0, 2, (4,))", "Creates synthetic tensors used as sample input or labels."},
        {"ds = TensorDataset(x, y)", "Bundles tensors into a dataset object."},
        {"for batch in DataLoader(ds):", kDataLoader},
        {"def train(loader: DataLoader):", kDataLoader},
        {"model = YOLO('yolov8n.pt')", "Loads a YOLO model for object detection."},
        {"cap = cv2.VideoCapture(url)", "Opens the video stream so frames can be read."},
        {"t = threading.Thread(target=f)", "Starts a background thread for concurrent work."},
        {"p = mp.Process(target=f)", kProcesses},
        {"ctx = multiprocessing.get_context()", kProcesses},
        {"q = Queue(maxsize=4)", kQueue},
        {"class FrameQueue:", kQueue},
        {"class Net(nn.Module):", "Defines a reusable object or model component."},
        {"def forward(self, x):", "Defines a callable function or method."},
        {"self.fc = nn.Linear(4, 1)", "Adds a learnable linear layer to transform feature dimensions."},
        {"act = nn.ReLU()", "Adds a non-linear activation so the model can learn non-linear patterns."},
        {"out = nn.Sigmoid()", "Squashes output into a probability-like value."},
        {"loss_fn = nn.BCELoss()", "Creates binary classification loss."},
        {"opt = optim.SGD(params)", "Creates an optimizer that updates model parameters."},
        {"for epoch in range(10):", kLoop},
        {"squares = [x * x for x in xs]", kLoop},
        {"model.train()", "Switches the model into training mode."},
        {"optimizer.zero_grad()", "Clears old gradients before the next backward pass."},
        {"loss.backward()", "Computes gradients through backpropagation."},
        {"optimizer.step()", "Applies gradients to update trainable parameters."},
        {"print(f'loss={loss}')", "Reports runtime information to the terminal."},
        {"total += 1  # count", kAssign},
        {"a == b", kAssign},
        {"logger.info(x)", kCall},
        {"x = relu(sigmoid(y))", kAssign},
        {"relu(sigmoid(y))", kCall},
        {"pass", kFallback},
        {"continue", kFallback},
        {"forward", kFallback},
    };
    // Each case is checked twice: by value, and through FixedText::of_literal, which the notes use
    // for the sentence.
    for (const Case& c : cases) {
        EXPECT_EQ(explain_line(c.line), c.explanation) << '[' << c.line << ']';
        // Notes keep the sentence by address: it has to be a whole literal.
        EXPECT_EQ(FixedText::of_literal(explain_line(c.line)), c.explanation) << '[' << c.line << ']';
    }
}

// The lines mix "\n" and "\r\n" endings, so trimming must also drop a trailing '\r'.
TEST(LineNotes, OneNotePerMeaningfulLineWithFileNumbers) {
    std::vector<std::string_view> lines = split_lines(
        "x = 0\n"
        "def f(a):\r\n"
        "    # setup\r\n"
        "    b = a  # copy\r\n"
        "\r\n"
        "    return b\r\n"
        "   \t\n");
    std::vector<LineNote> notes = build_line_notes(lines, 2, 9);  // the end is clipped to the file
    // ASSERT stops the test before notes[2] could be read out of range.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].number, 2);
    EXPECT_EQ(notes[0].code, "def f(a):");
    EXPECT_EQ(notes[1].number, 4);
    EXPECT_EQ(notes[1].code, "b = a  # copy");
    // The code keeps its trailing comment; only the indent and '\r' are gone. The '#' is not at
    // the front, so the assignment rule still applies.
    EXPECT_EQ(notes[1].explanation, kAssign);
    EXPECT_EQ(notes[2].number, 6);
    EXPECT_EQ(notes[2].explanation, kReturn);
}
