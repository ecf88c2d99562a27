// Drives the profile editor through its widgets over generated profiles and prints how long each step takes
// until the window has painted and gone idle, with the processor time it used in brackets, beside its goal,
// and how much of the heap that opening the editor took is still in use once it closed. The first opening
// comes after the warm-up the program runs while idle after its launch, as a person's first opening does;
// the warm-up's own time is printed first. Run by hand from a Release or RelWithDebInfo build:
//   build/bench/fw_editor_bench [bindings...]
#include "FakeFileDialogs.h"
#include "FakeMenuPresenter.h"
#include "FakeTouchCapture.h"
#include "editor/model/EditorRig.h"
#include "editor/views/BindingsTable.h"
#include "editor/views/EditorWarmUp.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/EditorWindowController.h"
#include "editor/views/FieldControl.h"
#include "profiles/ProfileResolver.h"
#include "ui/FakeDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

namespace fw {
namespace {

using namespace ProfileJson;
using Clock = std::chrono::steady_clock;

// The mix the editor was measured on: 45 % key presses, 20 % touch, 20 % mouse clicks, 15 % key sequences;
// the scoped variant ties a quarter of the key presses to one application.
struct Mix {
    int bindings = 0;
    bool appScoped = false;
};

struct Goals {
    std::optional<double> open{}, select{}, typed{}, combined{}, save{};
};

Goals goalsFor(int bindings) {
    if (bindings == 1000) {
        return {.open = 80, .select = 8, .typed = 8};
    }
    if (bindings == 5000) {
        return {.open = 400, .select = 16, .typed = 16, .combined = 300, .save = 250};
    }
    return {};
}

constexpr const char* scopedApp = "org.example.Mail";
constexpr int runningApplications = 20;

Json generatedBinding(int i, bool appScoped, std::vector<std::string>& sequenceFiles) {
    const char* actions[] = {"maximize",    "minimizeWindow", "lockScreen",
                             "showDesktop", "sleep",          "previousApp"};
    const Json act = action(actions[i % 6]);
    const int slot = i % 20;
    if (slot < 9) { // key presses
        Json trigger = keyPress(i % 50);
        const char* modifierSets[][2] = {
            {"control", nullptr}, {"control", "shift"}, {"option", nullptr}, {"command", "option"}};
        Json modifiers = Json::array();
        for (const char* modifier : modifierSets[(i / 50) % 4]) {
            if (modifier != nullptr) {
                modifiers.push_back(modifier);
            }
        }
        trigger["modifiers"] = modifiers;
        if (appScoped && i % 4 == 0) {
            trigger["app"] = scopedApp;
        }
        return binding(trigger, act);
    }
    if (slot < 13) { // touch
        const char* directions[] = {"up", "down", "left", "right"};
        return binding(swipe(2 + i % 3, directions[(i / 3) % 4], i % 5 == 0 ? "magicMouse" : "trackpad"),
                       act);
    }
    if (slot < 17) { // mouse clicks
        return binding({{"type", "mouseButton"}, {"button", 3 + i % 6}, {"clicks", 1 + i % 2}}, act);
    }
    sequenceFiles.push_back(fmt::format("sequences/seq-{}.json", i));
    return binding(keySequence(sequenceFiles.back()), act);
}

// Lets everything queued run, painting included, until nothing is left.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Milliseconds of processor time the whole process has used, all its threads together.
double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A step's time by the clock on the wall, which a person waits, and the processor time it took, which
// other programs busy on the same machine hardly change.
struct Sample {
    double wall = 0, processor = 0;
};

template <class F> Sample timed(F&& step) {
    const auto start = Clock::now();
    const double processorStart = processorMilliseconds();
    step();
    settle();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            processorMilliseconds() - processorStart};
}

// The sample of median wall time.
Sample median(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.wall < b.wall; });
    return samples.empty() ? Sample{} : samples[samples.size() / 2];
}

std::size_t liveHeap() {
    return mallinfo2().uordblks;
}

// The editor window composed as the program composes it, on a generated profile library in a temporary
// folder and the in-memory desktop.
class Scene : protected EditorRig {
public:
    explicit Scene(const Mix& mix) {
        std::vector<std::string> files;
        std::vector<Json> bindings;
        for (int i = 0; i < mix.bindings; ++i) {
            bindings.push_back(generatedBinding(i, mix.appScoped, files));
        }
        put("main", profile("Work", bindings));
        for (const auto& file : files) {
            putInProfile("main", file, sequence(file, 0.5, {{0, {"control"}}, {1, {}}, {2, {}}}));
        }
        // A smaller second profile, so that the combined view merges two.
        bindings.resize(static_cast<std::size_t>(mix.bindings / 10));
        put("side", profile("Home", bindings));
        for (int pid = 1; pid <= runningApplications; ++pid) {
            desktop.workspace().add({pid, pid == 1 ? scopedApp : fmt::format("org.example.App{}", pid),
                                     fmt::format("App {}", pid)});
        }
        store.bootstrap();
        // As the program's start leaves the store: every profile read ahead, then listed by the engine's
        // first load.
        store.readAhead();
        (void)ProfileResolver::list(store);
        store.endStart();
    }

    EditorWindowController::Environment environment() {
        return {
            .services = [this] { return services(); },
            .menus = menus_,
            .dialogs = dialogs_,
            .files = files_,
            .menuBarFor = {},
            .hooks = {},
            .fieldServices =
                [this] {
                    return FieldServices{menus_,
                                         files_,
                                         desktop.workspace(),
                                         desktop.displays(),
                                         timers,
                                         clock,
                                         [](const QKeyEvent&) { return std::optional<std::int64_t>(); },
                                         desktop.inputTap(),
                                         desktop.deviceRegistry(),
                                         touches_,
                                         desktop.multitouchSource()};
                },
        };
    }

    FakeMenuPresenter& menus() { return menus_; }

private:
    FakeJournal journal_;
    FakeDialogs dialogs_{journal_};
    FakeMenuPresenter menus_;
    FakeFileDialogs files_;
    FakeTouchCapture touches_;
};

struct Results {
    Sample open, select, typed, combined, save;
    long long heapOpened = 0, heapLeft = 0;
};

template <class W = QWidget> W* find(EditorWindowController& editor, const char* name) {
    return editor.window()->findChild<W*>(QString::fromLatin1(name));
}

void clickRow(EditorWindowController& editor, int row) {
    auto* table = editor.window()->findChild<BindingsTable*>();
    const QRect cell = table->visualRect(table->model()->index(row, BindingsTableModel::name));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

Results measure(const Mix& mix) {
    Scene scene(mix);
    Results results;
    {
        EditorWindowController editor(scene.environment());
        results.open = timed([&] { editor.show(); });

        std::vector<Sample> selects;
        for (int i = 0; i < 12; ++i) {
            selects.push_back(timed([&] { clickRow(editor, 1 + i % 6); }));
        }
        results.select = median(selects);

        clickRow(editor, 2);
        settle();
        auto* name = find<QLineEdit>(editor, "bindingName");
        name->setFocus();
        std::vector<Sample> typed;
        for (int i = 0; i < 12; ++i) {
            typed.push_back(timed([&] { QTest::keyClick(name, static_cast<char>('a' + i)); }));
        }
        results.typed = median(typed);
        if (!editor.state()->bindings().at(2).name.ends_with("l")) {
            std::fprintf(stderr, "the typed characters did not reach the binding\n");
        }

        std::vector<Sample> saves;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(name, 'z');
            settle();
            saves.push_back(timed(
                [&] { QTest::mouseClick(find<QAbstractButton>(editor, "saveButton"), Qt::LeftButton); }));
        }
        results.save = median(saves);

        std::vector<Sample> combined;
        for (int i = 0; i < 3; ++i) {
            combined.push_back(timed([&] {
                QTest::mouseClick(find<QAbstractButton>(editor, "profilePicker"), Qt::LeftButton);
                scene.menus().choose("Combined");
            }));
            QTest::mouseClick(find<QAbstractButton>(editor, "profilePicker"), Qt::LeftButton);
            scene.menus().choose("Work");
            settle();
        }
        results.combined = median(combined);
        editor.window()->close();
        settle();
    }
    // Opening and closing once more, after the first time filled the caches that live as long as the program.
    EditorWindowController editor(scene.environment());
    const auto before = static_cast<long long>(liveHeap());
    editor.show();
    settle();
    results.heapOpened = static_cast<long long>(liveHeap()) - before;
    editor.window()->close();
    settle();
    results.heapLeft = static_cast<long long>(liveHeap()) - before;
    return results;
}

std::string against(const Sample& sample, std::optional<double> goal) {
    const std::string value = fmt::format("{:7.1f} ({:6.1f})", sample.wall, sample.processor);
    if (!goal) {
        return value + "        ";
    }
    return fmt::format("{} {} {:5.0f}", value, sample.wall <= *goal ? "≤" : ">", *goal);
}

} // namespace
} // namespace fw

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const fw::Sample warmUp = fw::timed([] { fw::EditorWarmUp::run(); });
    std::printf("first open after the program's idle warm-up, which took %.1f ms (%.1f)\n", warmUp.wall,
                warmUp.processor);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {200, 1000, 5000};
    }
    std::printf("%-22s %-24s %-24s %-24s %-24s %-24s %s\n", "profile (ms)", "open", "select", "typed char",
                "combined on", "save", "heap opened / left (KiB)");
    for (const int bindings : sizes) {
        for (const bool appScoped : {false, true}) {
            const fw::Mix mix{bindings, appScoped};
            const fw::Results r = fw::measure(mix);
            const fw::Goals goals = fw::goalsFor(bindings);
            std::printf("%-22s %s %s %s %s %s %lld / %lld\n",
                        fmt::format("{}{}", bindings, appScoped ? " app-scoped" : "").c_str(),
                        fw::against(r.open, goals.open).c_str(), fw::against(r.select, goals.select).c_str(),
                        fw::against(r.typed, goals.typed).c_str(),
                        fw::against(r.combined, goals.combined).c_str(),
                        fw::against(r.save, goals.save).c_str(), r.heapOpened / 1024, r.heapLeft / 1024);
            std::fflush(stdout);
        }
    }
    return 0;
}
