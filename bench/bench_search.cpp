// Full-text search, in one run:
//  1. building the index of the delivered material against the launcher's
//     start (process start to first paint; goal: the build takes less);
//  2. the time until the first hits of a search with every table filled to
//     32,767 records (copies of its own records) against the same search over
//     the delivered material (goal: ratio <= 1.5), and the time the search
//     call takes on the calling thread (the window's thread), which only
//     hands the words to the worker;
//  3. the alternative the engine offers, an FTS4 table of the same keys:
//     its build, and its first and whole answers over both materials.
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

// Processor time of the whole process (a build opens the material files on
// threads of its own): on a shared machine, others' load does not lengthen it.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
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
        const double c0 = processMs();
        if (!index.rebuild()) {
            std::fprintf(stderr, "build failed: %s\n", qPrintable(index.failure()));
            return -1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(processMs() - c0);
        *documents = index.documentCount();
    }
    lastCpuMs = median(cpu);
    return median(times);
}

// Time until the whole search has ended, and the number of hits.
double allHitsMs(search::SearchIndex& index, const QStringList& words, int runs, int* all) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        search::Counts last{};
        index.search(words, [&](std::vector<search::Hit>&&, const search::Counts& counts) {
            last = counts;
            return true;
        });
        times.push_back(t.nsecsElapsed() / 1e6);
        *all = 0;
        for (int c : last)
            *all += c;
    }
    return median(times);
}

// The alternative: the engine's FTS4 table, fed with the same keys as the
// index, each written as a word of its own ("k" and the key in base 36, which
// the engine's simple tokenizer keeps whole), and queried as the AND of a
// search's keys. Built from the texts of an index already built, so that it
// is timed without reading the material.
struct FtsBench {
    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    double buildMs = -1, buildCpuMs = -1;
    qint64 bytes = 0;

    static QString token(qint64 key) { return QLatin1Char('k') + QString::number(key, 36); }

    bool build(const QString& indexFile, int limit) {
        DataFailure failure;
        auto index = Database::openUnshared(indexFile, databasePassword(), false, &failure,
                                            search::SearchIndex::kPageSize);
        const QString file = dir.filePath(QStringLiteral("fts.db"));
        db = Database::openUnshared(file, databasePassword(), true, &failure);
        if (!index || !db)
            return false;
        db->exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        std::vector<std::pair<qint64, QString>> texts;
        Statement read(*index, QStringLiteral("SELECT id, body FROM doc ORDER BY id LIMIT ?"));
        read.bindInt(1, limit);
        while (read.step())
            texts.emplace_back(read.int64(0), read.value(1).toString());
        QElapsedTimer t;
        t.start();
        const double c0 = processMs();
        db->exec(QStringLiteral("BEGIN"));
        if (!db->exec(QStringLiteral("CREATE VIRTUAL TABLE fts USING fts4(keys)"), &failure)) {
            std::fprintf(stderr, "FTS4: %s\n", qPrintable(failure.text));
            return false;
        }
        Statement insert(*db, QStringLiteral("INSERT INTO fts(docid, keys) VALUES (?, ?)"));
        QString words;
        for (const auto& [id, body] : texts) {
            words.clear();
            for (qint64 k : search::pairKeys(search::fold(body)))
                words += token(k) + QLatin1Char(' ');
            insert.reset();
            insert.bindInt(1, id);
            insert.bindText(2, words.toUtf8());
            insert.step();
        }
        db->exec(QStringLiteral("COMMIT"));
        buildMs = t.nsecsElapsed() / 1e6;
        buildCpuMs = processMs() - c0;
        bytes = QFileInfo(file).size();
        return true;
    }

    // Time to the first 8 record numbers (the first batch) and to all of them.
    void query(const QStringList& words, int runs, double* firstMs, double* allMs, int* all) {
        QStringList match;
        for (const QString& w : words)
            for (qint64 k : search::wordKeys(w))
                match << token(k);
        std::vector<double> first, whole;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            Statement st(*db, QStringLiteral("SELECT docid FROM fts WHERE fts MATCH ?"));
            st.bind(1, match.join(' '));
            int n = 0;
            double at = -1;
            while (st.step())
                if (++n == 8)
                    at = t.nsecsElapsed() / 1e6;
            whole.push_back(t.nsecsElapsed() / 1e6);
            first.push_back(at < 0 ? whole.back() : at);
            *all = n;
        }
        *firstMs = median(first);
        *allMs = median(whole);
    }
};

// Time until the first portion of hits arrives, and the number of hits in it.
double firstHitsMs(search::SearchIndex& index, const QStringList& words, int runs, int* first) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        double at = -1;
        *first = 0;
        index.search(words, [&](std::vector<search::Hit>&& hits, const search::Counts&) {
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
    std::printf("filled every table to %d records (%.1f s); index build %.1f s (%.1f s "
                "processor), %d records, index file %.0f MB\n",
                full, fillTime.nsecsElapsed() / 1e9 - largeBuild / 1e3, largeBuild / 1e3,
                lastCpuMs / 1e3, largeDocs,
                QFileInfo(large.path() + "/data/" + search::SearchService::indexFileName()).size() /
                    1e6);

    setProgramFolder(small.path());
    search::SearchIndex smallIndex(small.path() + "/data",
                                   small.path() + "/data/" + search::SearchService::indexFileName(),
                                   databasePassword());
    search::SearchIndex largeIndex(large.path() + "/data",
                                   large.path() + "/data/" + search::SearchService::indexFileName(),
                                   databasePassword());
    // The goal holds for the words marked *: one character, digits, a word,
    // two words. The others are shown for what they tell.
    struct Word {
        const char* typed;
        bool goal;
    };
    static constexpr Word kWords[] = {
        {"洋务", true},  {"1919", true},    {"秦", true},    {"五四 1919", true},
        {"商鞅", false}, {"凡尔赛", false}, {"中国", false}, {"不存在的词语", false}};
    std::printf("\nfirst hits (the first batch the window shows) and the whole search, median of "
                "%d:\n",
                runs);
    std::printf("%-18s %9s %9s %6s | %16s %18s\n", "words", "delivered", "filled", "ratio",
                "all: delivered", "filled");
    double worst = 0, worstAll = 0;
    for (const Word& word : kWords) {
        const QStringList words = search::queryWords(QString::fromUtf8(word.typed));
        int a = 0, b = 0, na = 0, nb = 0;
        const double s = firstHitsMs(smallIndex, words, runs, &a);
        const double l = firstHitsMs(largeIndex, words, runs, &b);
        const double sa = allHitsMs(smallIndex, words, runs, &na);
        const double la = allHitsMs(largeIndex, words, std::max(1, runs / 3), &nb);
        if (word.goal)
            worst = std::max(worst, l / s);
        worstAll = std::max(worstAll, l / s);
        std::printf("%c %-16s %7.2fms %7.2fms %6.2f | %6d %7.2fms %7d %8.1fms\n",
                    word.goal ? '*' : ' ', word.typed, s, l, l / s, na, sa, nb, la);
    }
    std::printf("worst first-hit ratio: %.2f for the words marked * (goal <= 1.5), %.2f for all\n",
                worst, worstAll);

    // 3. The engine's FTS4 over the same keys, delivered and filled.
    // The filled FTS4 table takes the first records of the filled material
    // only: built whole it would take longer than the rest of the bench.
    const int ftsRecords = std::min(largeDocs, 28'000);
    FtsBench ftsSmall, ftsLarge;
    if (ftsSmall.build(small.path() + "/data/" + search::SearchService::indexFileName(), docs) &&
        ftsLarge.build(large.path() + "/data/" + search::SearchService::indexFileName(),
                       ftsRecords)) {
        std::printf("\nFTS4 table of the same keys: build %.1f ms wall, %.1f ms processor "
                    "(delivered, texts already read), file %.1f MB; filled (first %d records): "
                    "%.1f s, %.0f MB\n",
                    ftsSmall.buildMs, ftsSmall.buildCpuMs, ftsSmall.bytes / 1e6, ftsRecords,
                    ftsLarge.buildMs / 1e3, ftsLarge.bytes / 1e6);
        std::printf("%-18s %9s %9s %6s | %9s %9s\n", "FTS4 words", "delivered", "filled", "ratio",
                    "all: dlv.", "filled");
        for (const Word& word : kWords) {
            const QStringList words = search::queryWords(QString::fromUtf8(word.typed));
            double sf = 0, sa = 0, lf = 0, la = 0;
            int n = 0;
            ftsSmall.query(words, runs, &sf, &sa, &n);
            ftsLarge.query(words, std::max(1, runs / 3), &lf, &la, &n);
            std::printf("%c %-16s %7.2fms %7.2fms %6.2f | %7.2fms %7.1fms\n", word.goal ? '*' : ' ',
                        word.typed, sf, lf, lf / sf, sa, la);
        }
    }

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
