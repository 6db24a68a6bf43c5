// Start-up time: from process start to the launcher's first paint, against a
// bare Qt program that shows one empty window of the same kind, both started
// the same way in this run. Prints the medians and their ratio (goal ≤ 1.5).
//
//   bench_startup [path/to/yanzhou] [runs]
// Runs offscreen, with a private runtime folder so that a running copy of the
// program does not refuse the measured one.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setGeometry(23, 72, 136, 472);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_)
            return;
        painted_ = true;
        std::fputs("first-paint\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool painted_ = false;
};

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow w;
    w.show();
    return app.exec();
}

// Milliseconds from starting the program to its first-paint line; -1 on failure.
double timeToFirstPaint(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains("first-paint")) {
        if (!p.waitForReadyRead(20000))
            return -1;
        out += p.readAllStandardOutput();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!p.waitForFinished(10000))
        p.kill();
    p.waitForFinished();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString yanzhou = args.size() > 1 ? args[1] : QDir(app.applicationDirPath()).filePath("../run/yanzhou");
    const int runs = args.size() > 2 ? args[2].toInt() : 15;

    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("YANZHOU_REPORT_FIRST_PAINT", "1");

    // One warm-up of each, so that both start from a warm file cache.
    timeToFirstPaint(yanzhou, {}, env);
    timeToFirstPaint(app.applicationFilePath(), {"--bare"}, env);

    std::vector<double> launcher, bare;
    for (int i = 0; i < runs; ++i) {
        const double a = timeToFirstPaint(yanzhou, {}, env);
        const double b = timeToFirstPaint(app.applicationFilePath(), {"--bare"}, env);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a program did not paint (%s)\n", qPrintable(yanzhou));
            return 1;
        }
        launcher.push_back(a);
        bare.push_back(b);
    }
    const double ml = median(launcher), mb = median(bare);
    std::printf("start to first paint, median of %d runs (offscreen)\n", runs);
    std::printf("  launcher frmbegin: %8.1f ms\n", ml);
    std::printf("  bare Qt window:    %8.1f ms\n", mb);
    std::printf("  ratio:             %8.2f  (goal <= 1.5)\n", ml / mb);
    return 0;
}
