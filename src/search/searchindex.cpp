#include "searchindex.h"
#include "textfold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace yz::search {
namespace {

// Raised whenever the layout or what is indexed changes: an index of another
// version is built again.
constexpr int kLayoutVersion = 1;

// A build writes its postings in portions of about this many record numbers,
// so that a large material never holds all of them in memory at once.
constexpr qsizetype kPortion = 4'000'000;

void putVarint(QByteArray& out, quint32 v) {
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Ascending record numbers as the differences between neighbours.
void decode(QByteArrayView blob, std::vector<int>& out) {
    int value = 0;
    quint32 v = 0;
    int shift = 0;
    for (char ch : blob) {
        const auto b = quint8(ch);
        v |= quint32(b & 0x7F) << shift;
        if (b & 0x80) {
            shift += 7;
            continue;
        }
        value += int(v);
        out.push_back(value);
        v = 0;
        shift = 0;
    }
}

QByteArray encode(const std::vector<int>& ids) {
    QByteArray out;
    out.reserve(qsizetype(ids.size()) * 2);
    int prev = 0;
    for (int id : ids) {
        putVarint(out, quint32(id - prev));
        prev = id;
    }
    return out;
}

std::vector<int> intersect(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

struct FileState {
    qint64 size = -1;
    qint64 time = -1;
};

FileState stateOf(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

QStringList materialFiles() {
    QStringList files;
    for (const Source& s : sources())
        if (!files.contains(s.file))
            files << s.file;
    return files;
}

// The snippet: about 18 characters before the first match and the rest of a
// line of 64, blanks and line ends shown as one blank each, never cutting a
// character outside the basic plane in half.
void makeSnippet(const QString& text, const QString& folded, const QStringList& words, Hit& hit) {
    qsizetype first = -1;
    for (const QString& w : words) {
        const qsizetype at = find(folded, w);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            hit.word = w;
        }
    }
    qsizetype start = std::max<qsizetype>(0, first - 18);
    if (start > 0 && text.at(start).isLowSurrogate())
        --start;
    qsizetype end = std::min<qsizetype>(text.size(), start + 64);
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        ++end;
    QString s = text.mid(start, end - start);
    for (QChar& c : s)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    const QString f = folded.mid(start, end - start);
    for (const QString& w : words)
        for (qsizetype at = find(f, w); at >= 0; at = find(f, w, at + w.size()))
            hit.marks.emplace_back(int(at), int(w.size()));
    std::sort(hit.marks.begin(), hit.marks.end());
    hit.snippet = (start > 0 ? QStringLiteral("…") : QString()) + s +
                  (end < text.size() ? QStringLiteral("…") : QString());
    if (start > 0)
        for (auto& m : hit.marks)
            m.first += 1;
}

} // namespace

SearchIndex::SearchIndex(QString dataFolder, QString indexFile, QString password)
    : dataFolder_(std::move(dataFolder)), indexFile_(std::move(indexFile)),
      password_(std::move(password)) {}

SearchIndex::~SearchIndex() = default;

std::shared_ptr<Database> SearchIndex::material(const QString& file) {
    if (auto it = material_.find(file); it != material_.end() && *it)
        return *it;
    DataFailure failure;
    auto db = Database::openUnshared(QDir(dataFolder_).filePath(file), password_, false, &failure);
    if (!db)
        failure_ = failure.text;
    else
        material_.insert(file, db);
    return db;
}

bool SearchIndex::openIndex() {
    if (index_)
        return true;
    DataFailure failure;
    index_ = Database::openUnshared(indexFile_, password_, true, &failure);
    if (!index_) {
        // A file of another password or a damaged one: the index is only a copy
        // of the material, so it is made again.
        if (indexFile_ != QLatin1String(":memory:") && QFile::remove(indexFile_))
            index_ = Database::openUnshared(indexFile_, password_, true, &failure);
        if (!index_) {
            failure_ = failure.text;
            return false;
        }
    }
    // The index can always be built again: a crash may cost it, never the material.
    index_->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    index_->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    return true;
}

bool SearchIndex::createLayout() {
    index_->exec(QStringLiteral("DROP TABLE IF EXISTS meta"));
    index_->exec(QStringLiteral("DROP TABLE IF EXISTS doc"));
    index_->exec(QStringLiteral("DROP TABLE IF EXISTS pair"));
    DataFailure f;
    const bool ok =
        index_->exec(QStringLiteral("CREATE TABLE meta(name TEXT PRIMARY KEY, size INTEGER, "
                                    "time INTEGER)"),
                     &f) &&
        index_->exec(QStringLiteral("CREATE TABLE doc(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "kind INTEGER, file TEXT, tbl TEXT, key INTEGER, "
                                    "title TEXT, body TEXT)"),
                     &f) &&
        index_->exec(QStringLiteral("CREATE INDEX doc_record ON doc(file, tbl, key)"), &f) &&
        index_->exec(QStringLiteral("CREATE TABLE pair(key INTEGER, lo INTEGER, ids BLOB, "
                                    "PRIMARY KEY(key, lo)) WITHOUT ROWID"),
                     &f);
    if (!ok)
        failure_ = f.text;
    return ok;
}

bool SearchIndex::isCurrent() {
    // A deleted index file would still be read through the open handle.
    if (index_ && indexFile_ != QLatin1String(":memory:") && !QFileInfo::exists(indexFile_))
        index_.reset();
    if (!openIndex())
        return false;
    Statement version(*index_, QStringLiteral("SELECT size FROM meta WHERE name = ''"));
    if (!version.step() || version.int64(0) != kLayoutVersion)
        return false;
    Statement st(*index_, QStringLiteral("SELECT size, time FROM meta WHERE name = ?"));
    for (const QString& file : materialFiles()) {
        st.reset();
        st.bind(1, file);
        const FileState now = stateOf(QDir(dataFolder_).filePath(file));
        if (!st.step() || st.int64(0) != now.size || st.int64(1) != now.time)
            return false;
    }
    return true;
}

bool SearchIndex::ensureCurrent() {
    if (isCurrent())
        return true;
    return rebuild();
}

void SearchIndex::recordFileStates() {
    Statement st(*index_, QStringLiteral("INSERT OR REPLACE INTO meta VALUES (?, ?, ?)"));
    for (const QString& file : materialFiles()) {
        const FileState now = stateOf(QDir(dataFolder_).filePath(file));
        st.reset();
        st.bind(1, file);
        st.bindInt(2, now.size);
        st.bindInt(3, now.time);
        st.step();
    }
    st.reset();
    st.bind(1, QString(QLatin1String("")));
    st.bindInt(2, kLayoutVersion);
    st.bindInt(3, 0);
    st.step();
}

bool SearchIndex::rebuild() {
    if (!openIndex())
        return false;
    // Another program may have replaced a file: its handle would read the old one.
    material_.clear();
    index_->exec(QStringLiteral("BEGIN"));
    if (!createLayout()) {
        index_->exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    pending_.clear();
    pendingCount_ = 0;
    for (const Source& s : sources())
        indexSource(s, nullptr, true);
    flushPostings();
    recordFileStates();
    DataFailure f;
    if (!index_->exec(QStringLiteral("COMMIT"), &f)) {
        failure_ = f.text;
        index_->exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void SearchIndex::flushPostings() {
    std::vector<qint64> keys;
    keys.reserve(size_t(pending_.size()));
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end()); // in the table's order: each insert lands at the end
    Statement st(*index_, QStringLiteral("INSERT OR REPLACE INTO pair VALUES (?, ?, ?)"));
    for (qint64 k : keys) {
        const std::vector<int>& ids = pending_[k];
        st.reset();
        st.bindInt(1, k);
        st.bindInt(2, ids.front());
        const QByteArray blob = encode(ids);
        st.bindText(3, blob); // a blob as text: the bytes are kept as they are
        st.step();
    }
    pending_.clear();
    pendingCount_ = 0;
}

bool SearchIndex::indexSource(const Source& source, const std::vector<qint64>* keys, bool bulk) {
    auto db = material(source.file);
    if (!db || !db->hasTable(source.table))
        return false;
    const QStringList columns = db->columns(source.table);
    QStringList fields;
    for (const QString& f : source.fields)
        if (columns.contains(f))
            fields << f;
    QStringList read = fields;
    const QString number = QStringLiteral("序号");
    const QStringList titleFields = {number, QStringLiteral("标题"), QStringLiteral("章节"),
                                     QStringLiteral("属性"), QStringLiteral("类别")};
    for (const QString& f : titleFields)
        if (columns.contains(f) && !read.contains(f))
            read << f;
    if (read.isEmpty())
        return false;
    QStringList quoted;
    for (const QString& f : read)
        quoted << quoteIdentifier(f);
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2")
                      .arg(quoted.join(','), quoteIdentifier(source.table));
    if (keys)
        sql += QStringLiteral(" WHERE rowid = ?");

    // The explanations of the multiple-choice questions, by the question's 序号.
    const bool explained = source.table == QStringLiteral("选择题") &&
                           db->columns(kExplanationTable).contains(kExplanationField) &&
                           db->columns(kExplanationTable).contains(number);
    std::unique_ptr<Statement> explanation;
    if (explained)
        explanation = std::make_unique<Statement>(
            *db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(quoteIdentifier(kExplanationField), quoteIdentifier(kExplanationTable),
                          quoteIdentifier(number)));

    Statement insert(*index_, QStringLiteral("INSERT INTO doc(kind, file, tbl, key, title, body) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"));
    Statement addPair(*index_, QStringLiteral("INSERT OR REPLACE INTO pair VALUES (?, ?, ?)"));
    Statement st(*db, sql);
    const auto one = [&](const Statement& row) {
        Values v;
        for (int i = 0; i < read.size(); ++i)
            v.insert(read[i], row.value(i + 1).toString());
        QStringList parts;
        for (const QString& f : fields)
            if (!v.value(f).isEmpty())
                parts << v.value(f);
        if (explanation) {
            explanation->reset();
            explanation->bind(1, row.value(1 + int(read.indexOf(number))));
            if (explanation->step() && !explanation->value(0).toString().isEmpty())
                parts << explanation->value(0).toString();
        }
        const QString body = parts.join('\n');
        insert.reset();
        insert.bindInt(1, int(source.kind));
        insert.bind(2, source.file);
        insert.bind(3, source.table);
        insert.bindInt(4, row.int64(0));
        insert.bind(5, source.title(v));
        insert.bind(6, body);
        insert.step();
        const int id = int(index_->lastInsertRowid());
        const std::vector<qint64> pairs = pairKeys(fold(body));
        if (bulk) {
            for (qint64 k : pairs)
                pending_[k].push_back(id);
            pendingCount_ += qsizetype(pairs.size());
            if (pendingCount_ > kPortion)
                flushPostings();
        } else {
            const QByteArray blob = encode({id});
            for (qint64 k : pairs) {
                addPair.reset();
                addPair.bindInt(1, k);
                addPair.bindInt(2, id);
                addPair.bindText(3, blob);
                addPair.step();
            }
        }
    };
    if (keys) {
        for (qint64 key : *keys) {
            st.reset();
            st.bindInt(1, key);
            if (st.step())
                one(st);
        }
    } else {
        while (st.step())
            one(st);
    }
    return !st.failed();
}

void SearchIndex::removeDocument(const QString& file, const QString& table, qint64 key) {
    Statement del(*index_,
                  QStringLiteral("DELETE FROM doc WHERE file = ? AND tbl = ? AND key = ?"));
    del.bind(1, file);
    del.bind(2, table);
    del.bindInt(3, key);
    del.step();
}

void SearchIndex::recordWritten(const QString& file, const QString& table, qint64 key,
                                bool deleted) {
    if (!openIndex())
        return;
    // An index that was already behind is built whole at the next search.
    if (!isCurrent())
        return;
    index_->exec(QStringLiteral("BEGIN"));
    if (table == kExplanationTable) {
        // The question it explains is found through the companion row; a
        // deleted row no longer tells, so all questions follow then.
        const Source* questions = findSource(file, QStringLiteral("选择题"));
        auto db = material(file);
        std::vector<qint64> questionKeys;
        bool all = deleted || !db;
        if (!all) {
            Statement number(*db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                      .arg(quoteIdentifier(QStringLiteral("序号")),
                                           quoteIdentifier(kExplanationTable)));
            number.bindInt(1, key);
            if (number.step())
                questionKeys.push_back(number.int64(0));
            else
                all = true;
        }
        if (questions && all) {
            Statement del(*index_, QStringLiteral("DELETE FROM doc WHERE file = ? AND tbl = ?"));
            del.bind(1, file);
            del.bind(2, questions->table);
            del.step();
            indexSource(*questions, nullptr, false);
        } else if (questions) {
            removeDocument(file, questions->table, questionKeys.front());
            indexSource(*questions, &questionKeys, false);
        }
    } else if (const Source* source = findSource(file, table)) {
        removeDocument(file, table, key);
        if (!deleted) {
            const std::vector<qint64> keys{key};
            indexSource(*source, &keys, false);
        }
    }
    recordFileStates();
    index_->exec(QStringLiteral("COMMIT"));
}

std::vector<int> SearchIndex::postings(qint64 key) {
    std::vector<int> ids;
    Statement st(*index_, QStringLiteral("SELECT ids FROM pair WHERE key = ? ORDER BY lo"));
    st.bindInt(1, key);
    while (st.step())
        decode(st.utf8(0), ids);
    // Portions of a build follow one another; a record written later has a
    // higher number than all before it. Sorted all the same, cheaply.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> SearchIndex::postingsRange(qint64 first, qint64 last) {
    std::vector<int> ids;
    Statement st(*index_, QStringLiteral("SELECT ids FROM pair WHERE key BETWEEN ? AND ?"));
    st.bindInt(1, first);
    st.bindInt(2, last);
    while (st.step())
        decode(st.utf8(0), ids);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

int SearchIndex::documentCount() {
    if (!openIndex())
        return 0;
    Statement st(*index_, QStringLiteral("SELECT count(*) FROM doc"));
    return st.step() ? int(st.int64(0)) : 0;
}

void SearchIndex::search(const QStringList& words, const Batch& batch) {
    if (words.isEmpty() || !openIndex())
        return;
    // Candidates: the records listed under every pair of every word.
    std::vector<int> candidates;
    bool first = true;
    for (const QString& w : words) {
        qint64 lo = 0, hi = 0;
        std::vector<int> ids;
        if (singleCharacter(w, &lo, &hi)) {
            ids = postingsRange(lo, hi);
        } else {
            bool firstKey = true;
            for (qint64 k : wordKeys(w)) {
                std::vector<int> list = postings(k);
                ids = firstKey ? std::move(list) : intersect(ids, list);
                firstKey = false;
                if (ids.empty())
                    break;
            }
        }
        candidates = first ? std::move(ids) : intersect(candidates, ids);
        first = false;
        if (candidates.empty())
            return;
    }

    // Each candidate's own text decides. A build numbers the records kind by
    // kind, so hits come mostly in kind order; records added later come last.
    Statement read(*index_, QStringLiteral("SELECT kind, file, tbl, key, title, body FROM doc "
                                           "WHERE id = ?"));
    std::vector<Hit> found;
    size_t portion = 8; // the first hits show before the rest is read
    for (int id : candidates) {
        read.reset();
        read.bindInt(1, id);
        if (!read.step())
            continue; // replaced or deleted since
        const QString body = read.value(5).toString();
        const QString folded = fold(body);
        bool all = true;
        for (const QString& w : words)
            if (find(folded, w) < 0) {
                all = false;
                break;
            }
        if (!all)
            continue;
        Hit h;
        h.kind = Kind(read.int64(0));
        h.file = read.value(1).toString();
        h.table = read.value(2).toString();
        h.key = read.int64(3);
        h.title = read.value(4).toString();
        makeSnippet(body, folded, words, h);
        found.push_back(std::move(h));
        if (found.size() >= portion) {
            if (!batch(std::move(found)))
                return;
            found.clear();
            portion = 256;
        }
    }
    if (!found.empty())
        batch(std::move(found));
}

} // namespace yz::search
