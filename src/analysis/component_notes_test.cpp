/*
 * Table-driven checks of the component note rules, each case naming a kind, name or source and the
 * exact string or list expected. They pin the precedence of known-name notes, the fallback order
 * of explanations, the stage priority, the parameter splitting and the first-match versus
 * all-match behaviour of outputs and side effects. Failures stream the case's name or source so
 * the failing row can be found.
 */
#include "analysis/component_notes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Known names must be unique and non-empty, and they must beat whatever the source would otherwise
// produce.
TEST(ComponentNotes, KnownNamesAreUniqueAndWin) {
    std::set<std::string_view> names;
    for (const KnownComponentNote& note : known_component_notes()) {
        EXPECT_TRUE(names.insert(note.name).second) << note.name;
        EXPECT_FALSE(note.explanation.empty()) << note.name;
    }
    // Tracks the size of the known-note list; adding or removing a note means changing this count.
    EXPECT_EQ(names.size(), 32u);
    // The source has a while loop and a print that would yield phrases, but the known note is
    // returned unchanged.
    EXPECT_EQ(explain_component("def", "distance", "def distance(a, b):\n    while x: print(y)\n"),
              "Computes distance between two points, usually for person-item association.");
    // A class with nn.Module would get the model text, but the exact-name note is checked first.
    EXPECT_EQ(explain_component("class", "EventManager", "class EventManager(nn.Module):\n"),
              "Coordinator for event logic. It receives detections, updates item states, decides when events happen, "
              "and triggers clip creation.");
    // An empty source is enough, since only the name is looked up.
    EXPECT_EQ(explain_component("def", "start_ai_threads", ""),
              "Startup helper. Starts background AI description threads.");
}

TEST(ComponentNotes, Explanations) {
    struct Case {
        std::string_view kind, name, source, explanation;
    };
    // "def Net" shows the nn.Module rule needs kind class, and "struct" gets the Function text.
    // The first "pump" lacks "queue", so the needs-all rule misses. "busy" hits four phrases,
    // dropping mp.Process and while. In "f", the bare "return" has no trailing space, so only the
    // process phrase remains.
    const Case cases[] = {
        {"class", "Net", "class Net(nn.Module):\n",
         "Neural-network model class. It groups trainable layers and defines how input data moves through them."},
        {"def", "Net", "def Net(nn.Module):\n",
         "Function Net is one isolated step in the program. Its name and callers show where it participates in the "
         "larger flow."},
        {"def", "forward", "def forward(self, x):\n    return x\n",
         "Forward pass. This is the runtime data path used when the model receives input."},
        {"def", "__init__", "",
         "Constructor. It prepares fields, layers, and configuration needed before the object is used."},
        {"class", "Point", "class Point:\n    x = 1\n",
         "Class. It groups related state and behavior into a reusable component."},
        {"struct", "Point", "struct Point {\n    int x;\n};\n",
         "Function Point is one isolated step in the program. Its name and callers show where it participates in "
         "the larger flow."},
        {"def", "main", "def main():\n    pass\n",
         "Application entry point main coordinates startup and top-level execution. Its name and callers show where "
         "it participates in the larger flow."},
        {"def", "load_config", "def load_config(p):\n    with open(p) as f:\n        return f.read\n",
         "Function load_config is one isolated step in the program. It writes an output artifact, and returns the "
         "processed value to its caller."},
        {"def", "pump", "def pump():\n    x = q.get()\n",
         "Function pump is one isolated step in the program. Its name and callers show where it participates in the "
         "larger flow."},
        {"def", "pump", "def pump(queue):\n    x = queue.get()\n    model(x)\n",
         "Function pump is one isolated step in the program. It receives queued work, and runs model inference."},
        {"def", "loop", "def loop():\n    while ok:\n        try:\n            print(cap.read())\n",
         "Function loop is one isolated step in the program. It reads input frames or records, keeps working in a "
         "loop until its stop condition is reached, handles runtime failures so the surrounding pipeline can "
         "continue or shut down cleanly, and reports runtime information."},
        {"def", "busy",
         "def busy():\n    VideoCapture()\n    q.put(1)\n    YOLO\n    threading.Thread\n    mp.Process\n"
         "    while x:\n",
         "Function busy is one isolated step in the program. It reads input frames or records, passes its result to "
         "another stage through a queue, runs model inference, and starts background threads."},
        {"def", "f", "def f():\n    multiprocessing.Process(target=g)\n    return\n",
         "Function f is one isolated step in the program. It starts worker processes."},
    };
    for (const Case& c : cases) EXPECT_EQ(explain_component(c.kind, c.name, c.source), c.explanation) << c.name;
}

TEST(ComponentNotes, Stages) {
    struct Case {
        std::string_view kind, name, source, stage;
    };
    // "Main" is not Entry because that test is case-sensitive. Output names beat Input and Input
    // beats Infrastructure, as "save_and_load", "read_worker" and "start_reader" show.
    // multiprocessing.Process is not counted, and only kind "class" reaches State without a
    // keyword.
    const Case cases[] = {
        {"def", "main", "", "Entry"},
        {"def", "__main__", "", "Entry"},
        {"def", "Main", "", "Processing"},
        {"def", "save_and_load", "", "Output"},
        {"def", "DrawBoxes", "", "Output"},
        {"def", "f", "w = cv2.VideoWriter(p)", "Output"},
        {"def", "read_worker", "", "Input"},
        {"def", "start_reader", "", "Input"},
        {"def", "receive", "", "Input"},
        {"def", "grab", "cap = cv2.VideoCapture(0)", "Input"},
        {"def", "signal_handler", "", "Infrastructure"},
        {"def", "frame_distributor", "", "Infrastructure"},
        {"def", "safe_put_mp", "", "Infrastructure"},
        {"def", "spawn", "p = mp.Process(target=g)", "Infrastructure"},
        {"def", "spawn", "p = multiprocessing.Process(target=g)", "Processing"},
        {"class", "Net", "class Net(nn.Module):", "State"},
        {"struct", "Box", "", "Processing"},
        {"def", "reset_counts", "", "State"},
        {"def", "compute", "", "Processing"},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_stage(c.kind, c.name, c.source), c.stage) << c.name;
}

TEST(ComponentNotes, Inputs) {
    struct Case {
        std::string_view signature, source;
        std::vector<std::string> inputs;
    };
    // Names come from the source's first parenthesised list. The cut at the first ')' drops c
    // after g(1), and the cap of eight drops i and j. "def f(x:" has no ')', and its signature has
    // no "()", so nothing is reported. The embedded line feed in "a\nb" becomes a space.
    const Case cases[] = {
        {"def f(self, *args, key: int = 3, **kw):", "def f(self, *args, key: int = 3, **kw):\n", {"args", "key", "kw"}},
        {"def f(a,b,c,d,e,f,g,h,i,j):", "def f(a,b,c,d,e,f,g,h,i,j):\n", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"def f():", "def f():\n", {"No arguments"}},
        {"def m(self):", "def m(self):\n", {}},
        {"def m(cls, ):", "def m(cls, ):\n", {}},
        {"def f(", "def f(\n    a,\n    b=g(1),\n    c):\n", {"a", "b"}},
        {"def f(a\n", "def f(a\nb):\n", {"a b"}},
        {"class Net(nn.Module):", "class Net(nn.Module):\n", {"nn.Module"}},
        {"class P:", "class P:\n    def m(self, v):\n", {"v"}},
        {"class P:", "class P:\n    x = 1\n", {}},
        {"def f()", "def f():\n    g(x)\n", {"No arguments"}},
        {"def f(x):", "def f(x:\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_inputs(c.signature, c.source), c.inputs) << c.source;
}

TEST(ComponentNotes, OutputsAndSideEffects) {
    struct Case {
        std::string_view source, output;
        std::vector<std::string> effects;
    };
    // Outputs take the first rule in yield, return, .put(, file order, while every side effect is
    // listed. "return\n" lacks the trailing space, so the queue output wins, and
    // multiprocessing.Process adds no process effect.
    const Case cases[] = {
        {"yield x\nreturn y", "A stream of values yielded to the caller", {"No obvious external side effects"}},
        {"with open(p) as f:\n    return f", "A computed value returned to the caller", {"Reads or writes files"}},
        {"q.put(x)\nreturn\n", "Work or results placed on a queue", {"Uses shared queues"}},
        {"w = cv2.VideoWriter(p)", "A file or media artifact", {"Reads or writes files"}},
        {"pass", "No direct return value", {"No obvious external side effects"}},
        {"x = q.get()\nthreading.Thread(t)\nmp.Process(p)\nrequests.get(u)\nprint(x)\nglobal y\n",
         "No direct return value",
         {"Uses shared queues", "Starts threads", "Starts processes", "Performs external I/O", "Writes logs",
          "Changes shared state"}},
        {"multiprocessing.Process(p)\nlogging.info(x)\nSTOP.set()\n", "No direct return value",
         {"Writes logs", "Changes shared state"}},
        {"cap = VideoCapture(0)", "No direct return value", {"Performs external I/O"}},
    };
    // Both functions run on the same source, so one row checks the output and the side effects
    // together.
    for (const Case& c : cases) {
        EXPECT_EQ(describe_output(c.source), c.output) << c.source;
        EXPECT_EQ(list_side_effects(c.source), c.effects) << c.source;
    }
}
