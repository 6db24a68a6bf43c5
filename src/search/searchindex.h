#pragma once
// The full-text index: a file of the program's own beside the material
// (data/yzindex.db, keyed with the material's password, since it holds the
// material's text), never a table of the material files. It keeps every
// searchable record once (its title and text) and, for each character and
// each pair of neighbouring characters, the records that contain it: their
// numbers in ascending order, packed into rows of at most a few hundred each,
// so that a search reads the lists from the front, only as far as the hits
// it shows, however large the material.
//
// Invariant: for every record of the material the index holds one document,
// and every key of that document's text lists it. A document that was
// replaced or deleted may still be listed under its old keys; a search looks
// each candidate up and, where the keys alone do not decide, checks its text,
// so such leftovers only cost a look-up. Numbers are never used twice.
//
// The index records the size and time of each material file it was built
// from; a file that differs (edited by another program, replaced, missing) or
// an index of another layout makes the whole index be built again.
//
// One thread only: the search worker's.

#include "catalogue.h"

#include "store/database.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace yz::search {

// Hits listed per kind; beyond them a search only counts.
inline constexpr int kListedPerKind = 300;
// The hits of each kind found so far, listed or not.
using Counts = std::array<int, kKinds>;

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
    // The index file's pages: four times the material's, so that writing it
    // encrypts a quarter as many, and a row of a key's list stays inside one.
    static constexpr int kPageSize = 4096;

    // dataFolder: the folder of the material files; indexFile: where the
    // index lives (":memory:" for one kept in memory).
    SearchIndex(QString dataFolder, QString indexFile, QString password);
    ~SearchIndex();

    // Opens the index and builds it when it is missing, damaged, of another
    // layout or older than the material. False when neither the index nor the
    // material can be read (failure() says why).
    bool ensureCurrent();
    // except: a material file the program itself has just written, whose
    // new size and time the index has not seen yet.
    bool isCurrent(const QString& except = {});
    bool rebuild();
    QString failure() const { return failure_; }

    // A record written through the program: its document follows.
    void recordWritten(const QString& file, const QString& table, qint64 key, bool deleted);

    // Every record whose text contains all words (folded, see queryWords), in
    // the order of the index (kind by kind, records written later last).
    // batch is called with the hits found since its last call and the counts
    // so far: the first call after a few hits, so that they show at once,
    // then in larger portions, and once at the end. The first kListedPerKind
    // hits of each kind come with their title and snippet; the rest are only
    // counted. batch returns false, or stop returns true, to end the search.
    using Batch = std::function<bool(std::vector<Hit>&&, const Counts&)>;
    void search(const QStringList& words, const Batch& batch,
                const std::function<bool()>& stop = {});

    int documentCount();
    // How many bytes of packed postings a build gathers before it writes them
    // as one part (a test makes many parts of a small material this way).
    void setPortionBytes(qsizetype bytes) { portionBytes_ = bytes; }

private:
    bool openIndex();
    bool createLayout();
    struct Opened {
        std::shared_ptr<Database> db;
        DataFailure failure;
    };
    bool buildAll();
    bool readParts();
    // The file's handle; during a build, null for a file that would not open.
    std::shared_ptr<Database> material(const QString& file);
    // Adds the documents of one table (keys: all of them when empty).
    bool indexSource(const Source& source, const std::vector<qint64>* keys, bool bulk);
    void removeDocument(const QString& file, const QString& table, qint64 key);
    void recordFileStates();
    void flushPostings();

    QString dataFolder_;
    QString indexFile_;
    QString password_;
    QString failure_;
    std::shared_ptr<Database> index_;
    QHash<QString, std::shared_ptr<Database>> material_;
    // Postings gathered during a build, each key's numbers packed as in a
    // row of the index; written as one part of it when they grow large.
    struct Pending {
        QByteArray bytes;
        int last = 0;
    };
    QHash<qint64, Pending> pending_;
    qsizetype pendingBytes_ = 0;
    qsizetype portionBytes_;
    // The parts the index was written in; records written later join the last.
    int parts_ = 1;
};

} // namespace yz::search
