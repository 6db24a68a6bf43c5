#pragma once
// The full-text index: a file of the program's own beside the material
// (data/yzindex.db, keyed with the material's password, since it holds the
// material's text), never a table of the material files. It keeps every
// searchable record once (its title and folded-for-search text) and, for each
// pair of neighbouring characters, the records that contain it.
//
// Invariant: for every record of the material the index holds one document,
// and every pair of that document's text lists it. A document that was
// replaced or deleted may still be listed under its old pairs; a search reads
// each candidate's text and checks it, so such leftovers only cost a read.
//
// The index records the size and time of each material file it was built
// from; a file that differs (edited by another program, replaced, missing) or
// an index of another layout makes the whole index be built again.
//
// One thread only: the search worker's.

#include "catalogue.h"

#include "store/database.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace yz::search {

struct Hit {
    Kind kind = Kind::Question;
    QString file; // bare name under data/
    QString table;
    qint64 key = 0; // the record's rowid (序号 where the table has it)
    QString title;
    QString snippet;                        // one line around the first match
    std::vector<std::pair<int, int>> marks; // (start, length) of the matches in snippet
    QString word;                           // the word whose match the snippet shows first (folded)
};

class SearchIndex {
public:
    // dataFolder: the folder of the material files; indexFile: where the
    // index lives (":memory:" for one kept in memory).
    SearchIndex(QString dataFolder, QString indexFile, QString password);
    ~SearchIndex();

    // Opens the index and builds it when it is missing, damaged, of another
    // layout or older than the material. False when neither the index nor the
    // material can be read (failure() says why).
    bool ensureCurrent();
    bool isCurrent();
    bool rebuild();
    QString failure() const { return failure_; }

    // A record written through the program: its document follows.
    void recordWritten(const QString& file, const QString& table, qint64 key, bool deleted);

    // Every record whose text contains all words (folded, see queryWords), in
    // kind order, then in the order of the index. batch is called with the
    // hits found so far in portions (the first portion small, so the first
    // hits show at once); it returns false to stop the search.
    using Batch = std::function<bool(std::vector<Hit>&&)>;
    void search(const QStringList& words, const Batch& batch);

    int documentCount();

private:
    bool openIndex();
    bool createLayout();
    std::shared_ptr<Database> material(const QString& file);
    // Adds the documents of one table (keys: all of them when empty).
    bool indexSource(const Source& source, const std::vector<qint64>* keys, bool bulk);
    void removeDocument(const QString& file, const QString& table, qint64 key);
    void recordFileStates();
    std::vector<int> postings(qint64 key);
    std::vector<int> postingsRange(qint64 first, qint64 last);
    void flushPostings();

    QString dataFolder_;
    QString indexFile_;
    QString password_;
    QString failure_;
    std::shared_ptr<Database> index_;
    QHash<QString, std::shared_ptr<Database>> material_;
    // Postings gathered during a build, written in portions.
    QHash<qint64, std::vector<int>> pending_;
    qsizetype pendingCount_ = 0;
};

} // namespace yz::search
