#pragma once
// The full-text search off the user-interface thread: one worker thread owns
// the index (SearchIndex), builds it when it is missing or behind the
// material, follows the records the program writes, and runs the searches.
// A new search makes the one still running stop at its next portion of hits,
// so typing never waits for a search and stale hits never arrive.

#include "searchindex.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace yz::search {

class SearchWorker;

class SearchService : public QObject {
    Q_OBJECT
public:
    // dataFolder: the material's folder; the index lives there as yzindex.db,
    // or in memory where that folder cannot take a file.
    SearchService(const QString& dataFolder, const QString& password, QObject* parent = nullptr);
    ~SearchService() override;

    // The program's service, over the material beside the program; made at
    // the first call (again when the program folder changed, as tests do).
    static SearchService& shared();

    // Starts a search for what the user typed; returns its number, which the
    // hits and the end of that search carry. Words are searched as plain text.
    int search(const QString& typed);
    // Stops the running search; its hits stop coming.
    void cancel();
    // Builds the index now where it is missing or behind (for a bench or a
    // test; a search does this by itself).
    void prepare();

    static QString indexFileName() { return QStringLiteral("yzindex.db"); }
    QString dataFolder() const { return dataFolder_; }

signals:
    void indexing(bool running);
    // hits: the listed hits found since the last signal of that search;
    // counts: all hits found so far, by kind.
    void hitsFound(int search, const std::vector<yz::search::Hit>& hits,
                   const yz::search::Counts& counts);
    void searchFinished(int search, bool complete);
    void failed(const QString& text);
    // The index took a record written through the program, or was built.
    void indexChanged();

private:
    QString dataFolder_;
    QThread thread_;
    SearchWorker* worker_ = nullptr;
    std::shared_ptr<std::atomic<int>> latest_;
    int next_ = 0;
};

} // namespace yz::search

Q_DECLARE_METATYPE(std::vector<yz::search::Hit>)
Q_DECLARE_METATYPE(yz::search::Counts)
