// Full-text search, in one run:
//  1. building the index of the delivered material against the launcher's
//     start (process start to first paint; goal: the build takes less);
//  2. the time until the first hits of a search with every table filled to
//     32,767 records (copies of its own records) against the same search over
//     the delivered material (goal: ratio <= 1.5), and the time the search
//     call takes on the calling thread (the window's thread), which only
//     hands the words to the worker.
// Prints medians and ratios.
//
//   bench_search [path/to/yanzhou] [records per table] [runs]

#include "search/searchindex.h"
#include "search/searchservice.h"
#include "search/textfold.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace yz;

namespace {

// Processor time of this thread: on a shared machine, others' load does not lengthen it.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
double lastCpuMs = -1; // the median processor time of the last measurement

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// A program folder with the settings file and a copy of the delivered material.
bool makeFolder(const QString& folder, const QString& runDir) {
    QDir().mkpath(folder + "/data");
    QFile::copy(QStringLiteral(YZ_SOURCE_DIR "/dist/yanzhou.ini"), folder + "/yanzhou.ini");
    for (const QString& f : {schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile}) {
        const QString target = folder + "/data/" + f;
        if (!QFile::copy(runDir + "/data/" + f, target))
            return false;
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

bool fillTables(int full) {
    for (const QString& file : {schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile}) {
        DataFailure failure;
        auto db = Database::open(dataFile(file), &failure);
        if (!db)
            return false;
        db->exec(QStringLiteral("BEGIN"));
        for (const auto& t : schema::tables()) {
            if (t.file != file)
                continue;
            QStringList fields;
            for (const auto& f : t.fields)
                if (f.kind != schema::FieldKind::Number)
                    fields << quoteIdentifier(f.name);
            const QString table = quoteIdentifier(t.name);
            const auto count = [&] {
                Statement st(*db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
                return st.step() ? int(st.int64(0)) : -1;
            };
            int n = count();
            while (n > 0 && n < full) {
                db->exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 ORDER BY rowid "
                                        "LIMIT %3")
                             .arg(table, fields.join(','))
                             .arg(std::min(n, full - n)));
                n = count();
            }
        }
        db->exec(QStringLiteral("COMMIT"));
    }
    return true;
}

double launcherStartMs(const QString& program, int runs) {
    QTemporaryDir runtime, home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("YANZHOU_REPORT_FIRST_PAINT", "1");
    std::vector<double> times, cpu;
    for (int i = 0; i <= runs; ++i) { // the first run warms the caches, as a user's first start
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(20000))
            out += p.readAllStandardOutput();
        const double ms = t.nsecsElapsed() / 1e6;
        p.kill();
        p.waitForFinished();
        if (!out.startsWith("first-paint"))
            return -1;
        if (i > 0) {
            times.push_back(ms);
            // "first-paint <processor ms>": what the program had used by then
            cpu.push_back(out.left(out.indexOf('\n')).split(' ').value(1).toDouble());
        }
    }
    lastCpuMs = median(cpu);
    return median(times);
}

double buildMs(const QString& data, int runs, int* documents) {
    std::vector<double> times, cpu;
    for (int i = 0; i < runs; ++i) {
        const QString file = data + "/" + search::SearchService::indexFileName();
        QFile::remove(file);
        search::SearchIndex index(data, file, databasePassword());
        QElapsedTimer t;
        t.start();
        const double c0 = threadMs();
        if (!index.rebuild()) {
            std::fprintf(stderr, "build failed: %s\n", qPrintable(index.failure()));
            return -1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(threadMs() - c0);
        *documents = index.documentCount();
    }
    lastCpuMs = median(cpu);
    return median(times);
}

// Time until the first portion of hits arrives, and the number of hits in it.
double firstHitsMs(search::SearchIndex& index, const QStringList& words, int runs, int* first) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        double at = -1;
        *first = 0;
        index.search(words, [&](std::vector<search::Hit>&& hits) {
            at = t.nsecsElapsed() / 1e6;
            *first = int(hits.size());
            return false;
        });
        times.push_back(at < 0 ? t.nsecsElapsed() / 1e6 : at);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString buildDir = QCoreApplication::applicationDirPath() + "/..";
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : buildDir + "/run/yanzhou";
    const int full = argc > 2 ? std::atoi(argv[2]) : 32767;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    const QString runDir = QFileInfo(program).absolutePath();

    QTemporaryDir small, large;
    if (!makeFolder(small.path(), runDir) || !makeFolder(large.path(), runDir)) {
        std::fprintf(stderr, "cannot copy the delivered material from %s/data\n",
                     qPrintable(runDir));
        return 1;
    }

    // 1. Index build of the delivered material against the launcher's start.
    setProgramFolder(small.path());
    int docs = 0;
    const double build = buildMs(small.path() + "/data", runs, &docs);
    const double buildCpu = lastCpuMs;
    const double start = launcherStartMs(program, runs);
    const double startCpu = lastCpuMs;
    std::printf("index build, delivered material (%d records): %.1f ms wall, %.1f ms processor "
                "(median of %d)\n",
                docs, build, buildCpu, runs);
    std::printf("launcher start to first paint:                %.1f ms wall, %.1f ms processor\n",
                start, startCpu);
    std::printf("ratio build / start: %.2f wall, %.2f processor (goal < 1)\n\n",
                start > 0 ? build / start : -1.0, startCpu > 0 ? buildCpu / startCpu : -1.0);

    // 2. First hits, filled tables against delivered material.
    setProgramFolder(large.path());
    QElapsedTimer fillTime;
    fillTime.start();
    if (!fillTables(full))
        return 1;
    int largeDocs = 0;
    const double largeBuild = buildMs(large.path() + "/data", 1, &largeDocs);
    std::printf("filled every table to %d records (%.1f s); index build %.1f s, %d records, "
                "index file %.0f MB\n",
                full, fillTime.nsecsElapsed() / 1e9 - largeBuild / 1e3, largeBuild / 1e3, largeDocs,
                QFileInfo(large.path() + "/data/" + search::SearchService::indexFileName()).size() /
                    1e6);

    setProgramFolder(small.path());
    search::SearchIndex smallIndex(small.path() + "/data",
                                   small.path() + "/data/" + search::SearchService::indexFileName(),
                                   databasePassword());
    search::SearchIndex largeIndex(large.path() + "/data",
                                   large.path() + "/data/" + search::SearchService::indexFileName(),
                                   databasePassword());
    std::printf("\n%-16s %10s %10s %7s  (first hits, median of %d)\n", "words", "delivered",
                "filled", "ratio", runs);
    double worst = 0;
    for (const char* typed :
         {"洋务", "1919", "商鞅", "凡尔赛", "中国", "秦", "五四 1919", "不存在的词语"}) {
        const QStringList words = search::queryWords(QString::fromUtf8(typed));
        int a = 0, b = 0;
        const double s = firstHitsMs(smallIndex, words, runs, &a);
        const double l = firstHitsMs(largeIndex, words, runs, &b);
        worst = std::max(worst, l / s);
        std::printf("%-16s %8.2fms %8.2fms %7.2f\n", typed, s, l, l / s);
    }
    std::printf("worst ratio: %.2f (goal <= 1.5)\n", worst);

    // The search call on the window's thread only posts the words.
    setProgramFolder(small.path());
    search::SearchService service(small.path() + "/data", databasePassword());
    std::vector<double> calls;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        service.search(QStringLiteral("洋务运动 1919"));
        calls.push_back(t.nsecsElapsed() / 1e3);
    }
    service.cancel();
    std::printf("\nsearch call on the typing thread: %.1f µs (median of 200)\n", median(calls));
    return 0;
}
