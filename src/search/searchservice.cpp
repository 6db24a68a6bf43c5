/*
 * SearchService numbers each search on the calling thread and posts it to a SearchWorker that
 * lives on its own low-priority thread and lazily owns the SearchIndex. A shared atomic, latest_,
 * holds the number of the only search still wanted. The worker compares its search's number with
 * it before starting, at each batch of hits and through the stop callback, so a newer search or a
 * cancel ends the older one early. Record writes announced by RecordChanges are posted to the same
 * thread, so they run between searches in posting order. Results travel back as worker signals
 * relayed by the service's own signals.
 */
#include "searchservice.h"
#include "textfold.h"

#include "store/paths.h"
#include "store/recordchanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace yz::search {

// Lives on the worker thread; every slot runs there, in the order posted.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(QString dataFolder, QString indexFile, QString password,
                 std::shared_ptr<std::atomic<int>> latest)
        : dataFolder_(std::move(dataFolder)), indexFile_(std::move(indexFile)),
          password_(std::move(password)), latest_(std::move(latest)) {}

    void prepare() { ensure(); }

    void run(int number, const QStringList& words) {
        // With searches 3 and 4 both queued, search() has already set latest to 4, so run(3)
        // returns at once and emits no searchFinished.
        if (*latest_ != number)
            return; // a newer search is already waiting
        if (!ensure()) {
            emit searchFinished(number, false);
            return;
        }
        bool complete = true;
        index().search(
            words,
            [&](std::vector<Hit>&& hits, const Counts& counts) {
                if (*latest_ != number) {
                    complete = false;
                    return false;
                }
                emit hitsFound(number, hits, counts);
                return true;
            },
            [&] { return *latest_ != number; });
        // Complete only when no batch was refused and no newer number arrived. A search ended by
        // the stop callback alone is therefore still reported incomplete.
        emit searchFinished(number, complete && *latest_ == number);
    }

    void recordWritten(const QString& path, const QString& table, qint64 key, bool deleted) {
        const QFileInfo fi(path);
        // Writes to files outside the material folder never reach the index.
        if (QDir(fi.absolutePath()) != QDir(dataFolder_))
            return;
        if (!index_)
            return; // not opened yet: the first search finds the file changed
        // Only the bare file name is passed, matching how the index names material files.
        index().recordWritten(fi.fileName(), table, key, deleted);
        emit indexChanged();
    }

signals:
    void indexing(bool running);
    void hitsFound(int search, const std::vector<yz::search::Hit>& hits,
                   const yz::search::Counts& counts);
    void searchFinished(int search, bool complete);
    void failed(const QString& text);
    void indexChanged();

private:
    // Created on first use. ensure() may reset it to reopen the index in memory.
    SearchIndex& index() {
        if (!index_)
            index_ = std::make_unique<SearchIndex>(dataFolder_, indexFile_, password_);
        return *index_;
    }
    // A current index costs no build. The indexing signals bracket any rebuild. After a failed
    // file rebuild the worker switches to ":memory:" for the rest of its life.
    bool ensure() {
        if (index().isCurrent())
            return true;
        emit indexing(true);
        bool ok = index().rebuild();
        if (!ok && indexFile_ != QLatin1String(":memory:")) {
            // A folder that takes no file: the index is kept in memory instead.
            indexFile_ = QStringLiteral(":memory:");
            index_.reset();
            ok = index().rebuild();
        }
        emit indexing(false);
        if (!ok)
            emit failed(index().failure());
        else
            emit indexChanged();
        return ok;
    }

    QString dataFolder_;
    QString indexFile_;
    QString password_;
    std::shared_ptr<std::atomic<int>> latest_;
    std::unique_ptr<SearchIndex> index_;
};

SearchService::SearchService(const QString& dataFolder, const QString& password, QObject* parent)
    : QObject(parent), dataFolder_(dataFolder), latest_(std::make_shared<std::atomic<int>>(0)) {
    qRegisterMetaType<std::vector<yz::search::Hit>>();
    qRegisterMetaType<yz::search::Counts>();
    worker_ =
        new SearchWorker(dataFolder, QDir(dataFolder).filePath(indexFileName()), password, latest_);
    worker_->moveToThread(&thread_);
    // The worker has no parent, as moveToThread requires, so it is deleted on its own thread once
    // the thread finishes.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &SearchWorker::indexing, this, &SearchService::indexing);
    connect(worker_, &SearchWorker::hitsFound, this, &SearchService::hitsFound);
    connect(worker_, &SearchWorker::searchFinished, this, &SearchService::searchFinished);
    connect(worker_, &SearchWorker::failed, this, &SearchService::failed);
    connect(worker_, &SearchWorker::indexChanged, this, &SearchService::indexChanged);
    connect(&RecordChanges::instance(), &RecordChanges::recordWritten, this,
            [this](const QString& path, const QString& table, qint64 key,
                   RecordChanges::Change change) {
                const bool deleted = change == RecordChanges::Change::Deleted;
                // Runs on the worker's thread, after any search posted earlier.
                QMetaObject::invokeMethod(worker_, [w = worker_, path, table, key, deleted] {
                    w->recordWritten(path, table, key, deleted);
                });
            });
    thread_.setObjectName(QStringLiteral("search"));
    thread_.start(QThread::LowPriority);
}

// Setting latest to -1 matches no search number, so a running search stops at its next check, and
// wait() blocks until it has.
SearchService::~SearchService() {
    *latest_ = -1;
    thread_.quit();
    thread_.wait();
}

SearchService& SearchService::shared() {
    // A child of the application: its thread ends before the application does.
    static QPointer<SearchService> service;
    // Only the folder of this path is used.
    const QString folder = QFileInfo(dataFile(QStringLiteral("x"))).absolutePath();
    // A changed program folder replaces the service and its worker thread.
    if (!service || QDir(service->dataFolder()) != QDir(folder)) {
        delete service;
        service = new SearchService(folder, databasePassword(), QCoreApplication::instance());
    }
    return *service;
}

int SearchService::search(const QString& typed) {
    // latest is set before posting, so run() sees this number as current.
    const int number = ++next_;
    *latest_ = number;
    const QStringList words = queryWords(typed);
    QMetaObject::invokeMethod(worker_, [w = worker_, number, words] { w->run(number, words); });
    return number;
}

// Takes a fresh number but posts nothing. The running search no longer matches, and no new one
// starts.
void SearchService::cancel() {
    *latest_ = ++next_;
}

void SearchService::prepare() {
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->prepare(); });
}

} // namespace yz::search

#include "searchservice.moc"
