// Start-up time: from process start to the launcher's first paint, against two
// bare Qt programs started the same way in this run, each showing one window
// of the launcher's kind (borderless tool window, same place and size):
//  - the baseline: one line of Chinese text in the launcher's font, the floor
//    that every window with Chinese text pays (font set-up, the CJK face);
//  - an empty window, for reference.
// Prints, over interleaved runs, the medians of the wall time and of the
// processor time each program had used at its first paint, and the ratios
// (goal: launcher <= 1.3 × the Chinese-text window).
//
//   bench_startup [path/to/yanzhou] [runs] [--instructions [runs]]
//
// With --instructions each program also runs under callgrind, which counts the
// instructions up to the first paint the same way however busy the machine is.
// Under callgrind the launcher runs some fifty times slower, so the first tick
// of its countdown (700 ms after it loads) comes before its first paint, as it
// never does in a real start: the count holds that tick (about 2.4 million
// instructions) against the launcher.
// Every program marks its first paint from the event loop, once the whole
// window (children included) has been drawn: the launcher on
// YANZHOU_REPORT_FIRST_PAINT, through a function named reportFirstPaint that
// callgrind dumps before. Runs offscreen, with a private runtime folder so that
// a running copy of the program does not refuse the measured one, and a
// private cache folder that the warm-up run fills as a user's first start does.

#include "app/frmbegin.h" // the launcher's font; nothing of it is linked

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The mark, as the launcher gives it: "first-paint <processor ms>".
[[gnu::noinline]] void reportFirstPaint() {
    std::printf("first-paint %.3f\n", processCpuMs());
    std::fflush(stdout);
    QCoreApplication::quit();
}

class BareWindow final : public QWidget {
public:
    explicit BareWindow(bool text)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          text_(text) {
        setGeometry(23, 72, 136, 472);
        if (text_) {
            QFont f(QString::fromUtf16(yz::frmbegin::kFontFamily));
            f.setPointSize(yz::frmbegin::kFontPoints);
            setFont(f);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (text_) {
            QPainter p(this);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("距高考还有一百七十五天"));
        }
        if (painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, this, &reportFirstPaint);
    }

private:
    bool text_;
    bool painted_ = false;
};

int runBare(int argc, char** argv, bool text) {
    QApplication app(argc, argv);
    BareWindow w(text);
    w.show();
    return app.exec();
}

struct Sample {
    double wallMs = -1;
    double cpuMs = -1;
};

// Wall time from starting the program to its first-paint line, and the
// processor time it reports there; wallMs -1 on failure.
Sample timeToFirstPaint(const QString& program, const QStringList& args,
                        const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains('\n')) {
        if (!p.waitForReadyRead(20000))
            return {};
        out += p.readAllStandardOutput();
    }
    Sample s;
    s.wallMs = t.nsecsElapsed() / 1e6;
    const QList<QByteArray> line = out.left(out.indexOf('\n')).split(' ');
    if (line.size() < 2 || line[0] != "first-paint")
        return {};
    s.cpuMs = line[1].toDouble();
    if (!p.waitForFinished(10000))
        p.kill();
    p.waitForFinished();
    return s;
}

// Instructions from the start of the program to its first paint, counted by
// callgrind (dumped on entering reportFirstPaint); -1 on failure.
double instructionsToFirstPaint(const QString& program, const QStringList& args,
                                const QProcessEnvironment& env, const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("valgrind"),
            QStringList{QStringLiteral("--tool=callgrind"),
                        QStringLiteral("--dump-before=*reportFirstPaint*"),
                        QStringLiteral("--callgrind-out-file=%1/cg.out").arg(folder), program} +
                args);
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // The first dump covers the start up to the mark.
    static const QRegularExpression summary(QStringLiteral("^summary:\\s*(\\d+)"),
                                            QRegularExpression::MultilineOption);
    QFile dump(folder + QStringLiteral("/cg.out.1"));
    if (!dump.open(QIODevice::ReadOnly))
        return -1;
    const auto m = summary.match(QString::fromLatin1(dump.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--bare-text")
        return runBare(argc, argv, true);

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int instructionRuns = 0;
    if (const qsizetype i = args.indexOf(QStringLiteral("--instructions")); i >= 0) {
        instructionRuns = i + 1 < args.size() && args[i + 1].toInt() > 0 ? args[i + 1].toInt() : 3;
        args = args.mid(0, i);
    }
    const QString yanzhou =
        args.size() > 1 ? args[1] : QDir(app.applicationDirPath()).filePath("../run/yanzhou");
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 15;

    QTemporaryDir runtime, home;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("YANZHOU_REPORT_FIRST_PAINT", "1");

    struct Program {
        const char* label;
        QString path;
        QStringList args;
        std::vector<double> wall, cpu, instructions;
    };
    std::vector<Program> programs = {
        {"launcher frmbegin", yanzhou, {}, {}, {}, {}},
        {"Chinese-text window", app.applicationFilePath(), {"--bare-text"}, {}, {}, {}},
        {"empty window", app.applicationFilePath(), {"--bare"}, {}, {}, {}},
    };

    // One warm-up of each: a warm file cache, and the launcher's first start
    // (which fills the user's cache folder) behind it.
    for (const Program& p : programs)
        timeToFirstPaint(p.path, p.args, env);

    for (int i = 0; i < runs; ++i)
        for (Program& p : programs) {
            const Sample s = timeToFirstPaint(p.path, p.args, env);
            if (s.wallMs < 0) {
                std::fprintf(stderr, "%s did not paint (%s)\n", p.label, qPrintable(p.path));
                return 1;
            }
            p.wall.push_back(s.wallMs);
            p.cpu.push_back(s.cpuMs);
        }
    for (int i = 0; i < instructionRuns; ++i)
        for (Program& p : programs) {
            const double n =
                instructionsToFirstPaint(p.path, p.args, env, home.filePath("callgrind"));
            if (n < 0) {
                std::fprintf(stderr, "callgrind did not count %s\n", p.label);
                return 1;
            }
            p.instructions.push_back(n);
        }

    std::printf("start to first paint, median of %d interleaved runs (offscreen)\n", runs);
    std::printf("  %-22s %10s %16s", "", "wall ms", "processor ms");
    if (instructionRuns)
        std::printf("   instructions (median of %d)", instructionRuns);
    std::printf("\n");
    for (const Program& p : programs) {
        std::printf("  %-22s %10.1f %16.1f", p.label, median(p.wall), median(p.cpu));
        if (instructionRuns)
            std::printf(" %29.0f", median(p.instructions));
        std::printf("\n");
    }
    const Program &l = programs[0], &text = programs[1], &empty = programs[2];
    const auto ratios = [&](const Program& base, const char* what) {
        std::printf("  launcher / %-20s wall %.2f, processor %.2f", what,
                    median(l.wall) / median(base.wall), median(l.cpu) / median(base.cpu));
        if (instructionRuns)
            std::printf(", instructions %.2f", median(l.instructions) / median(base.instructions));
    };
    ratios(text, "Chinese-text window:");
    std::printf("  (goal <= 1.3)\n");
    ratios(empty, "empty window:");
    std::printf("\n");
    return 0;
}
