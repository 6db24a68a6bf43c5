#include "searchindex.h"
#include "textfold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <future>

namespace yz::search {
namespace {

// Raised whenever the layout or what is indexed changes: an index of another
// version is built again.
constexpr int kLayoutVersion = 2;
// The row of the table of files that holds the number of parts (no file's name).
const QString kPartsName = QStringLiteral("*parts");

// A build gathers the postings of about this many bytes (packed, see
// encode) before it writes them as one part of the index; the material as
// delivered makes one part, and a very large one only a few.
constexpr qsizetype kPortionBytes = 160 << 20;

// Record numbers per row of a key's list: a search that needs only the
// first hits of a frequent key reads a row or two of it, never the whole
// list.
constexpr int kChunk = 128;

// The first call of a search's batch comes after this many hits, the next
// ones after kBatch more, or after kCountedBatch hits that were only counted.
constexpr size_t kFirstBatch = 8;
constexpr size_t kBatch = 256;
constexpr int kCountedBatch = 20'000;

void putVarint(QByteArray& out, quint32 v) {
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Ascending record numbers as the differences between neighbours, the first
// one from 0: each row reads on its own.
QByteArray encode(const int* first, const int* last) {
    QByteArray out;
    out.reserve(qsizetype(last - first) * 2);
    int prev = 0;
    for (; first != last; ++first) {
        putVarint(out, quint32(*first - prev));
        prev = *first;
    }
    return out;
}

// Reads one number of a packed list at pos; false at its end.
bool getVarint(QByteArrayView bytes, qsizetype& pos, quint32& v) {
    v = 0;
    for (int shift = 0; pos < bytes.size() && shift < 35; shift += 7) {
        const auto b = quint8(bytes[pos++]);
        v |= quint32(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The record numbers listed under one key, ascending, read a row at a time
// and decoded only as far as asked. The index is written in parts, each
// holding the numbers of a stretch of records, the parts in ascending order.
class PostingCursor {
public:
    PostingCursor(Database& index, qint64 key, int parts)
        : st_(index, QStringLiteral("SELECT hi, ids FROM pair WHERE part = ? AND key = ? AND "
                                    "hi >= ? ORDER BY hi")),
          key_(key), parts_(parts) {}

    // The first number at or after target, -1 when there is none. Targets
    // never decrease.
    int seek(int target) {
        for (;;) {
            if (end_)
                return -1;
            if (have_ && value_ >= target)
                return value_;
            quint32 delta = 0;
            if (loaded_ && target <= hi_ && getVarint(row_, pos_, delta)) {
                value_ += int(delta);
                have_ = true;
                continue;
            }
            load(std::max(target, loaded_ ? hi_ + 1 : target));
        }
    }

private:
    // The row holding target, or the first one after it: the next rows of
    // the running statement when target lies just ahead, else a look-up in
    // this part and then in the parts after it.
    void load(int target) {
        have_ = false;
        value_ = 0;
        pos_ = 0;
        loaded_ = false;
        if (started_) {
            for (int step = 0; step < 4; ++step) {
                if (!st_.step()) {
                    started_ = false;
                    ++part_;
                    break;
                }
                if (take(target))
                    return;
            }
        }
        for (; part_ < parts_; ++part_) {
            st_.reset();
            st_.bindInt(1, part_);
            st_.bindInt(2, key_);
            st_.bindInt(3, target);
            started_ = true;
            if (st_.step() && take(target))
                return;
            started_ = false;
        }
        end_ = true;
    }
    bool take(int target) {
        hi_ = int(st_.int64(0));
        if (hi_ < target)
            return false;
        const QByteArrayView bytes = st_.utf8(1);
        row_ = QByteArray(bytes.data(), bytes.size());
        loaded_ = true;
        return true;
    }

    Statement st_;
    qint64 key_;
    int parts_;
    int part_ = 0;
    QByteArray row_;
    qsizetype pos_ = 0;
    int value_ = 0;
    int hi_ = 0;
    bool have_ = false;
    bool loaded_ = false;
    bool started_ = false;
    bool end_ = false;
};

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
      password_(std::move(password)), portionBytes_(kPortionBytes) {}

SearchIndex::~SearchIndex() = default;

std::shared_ptr<Database> SearchIndex::material(const QString& file) {
    if (auto it = material_.find(file); it != material_.end())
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
    index_ = Database::openUnshared(indexFile_, password_, true, &failure, SearchIndex::kPageSize);
    if (!index_) {
        // A file of another password, page size or a damaged one: the index is
        // only a copy of the material, so it is made again.
        if (indexFile_ != QLatin1String(":memory:") && QFile::remove(indexFile_))
            index_ = Database::openUnshared(indexFile_, password_, true, &failure,
                                            SearchIndex::kPageSize);
        if (!index_) {
            failure_ = failure.text;
            return false;
        }
    }
    // The index can always be built again: a crash may cost it, never the material.
    index_->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    index_->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    // Its pages are encrypted already, and a build drops whole tables.
    index_->exec(QStringLiteral("PRAGMA secure_delete=OFF"));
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
        // hi: the row's last number, by which a search finds the row holding
        // the number it looks for. Each part's rows follow all rows of the parts before it, so that
        // a build only ever writes at the end of the table.
        index_->exec(QStringLiteral("CREATE TABLE pair(part INTEGER, key INTEGER, hi INTEGER, "
                                    "ids BLOB, PRIMARY KEY(part, key, hi)) WITHOUT ROWID"),
                     &f);
    if (!ok)
        failure_ = f.text;
    return ok;
}

bool SearchIndex::isCurrent(const QString& except) {
    // A deleted index file would still be read through the open handle.
    if (index_ && indexFile_ != QLatin1String(":memory:") && !QFileInfo::exists(indexFile_))
        index_.reset();
    if (!openIndex())
        return false;
    Statement version(*index_, QStringLiteral("SELECT size FROM meta WHERE name = ''"));
    if (!version.step() || version.int64(0) != kLayoutVersion)
        return false;
    if (!readParts())
        return false;
    Statement st(*index_, QStringLiteral("SELECT size, time FROM meta WHERE name = ?"));
    for (const QString& file : materialFiles()) {
        if (file == except)
            continue;
        st.reset();
        st.bind(1, file);
        const FileState now = stateOf(QDir(dataFolder_).filePath(file));
        if (!st.step() || st.int64(0) != now.size || st.int64(1) != now.time)
            return false;
    }
    return true;
}

bool SearchIndex::readParts() {
    Statement parts(*index_, QStringLiteral("SELECT size FROM meta WHERE name = ?"));
    parts.bind(1, kPartsName);
    if (!parts.step() || parts.int64(0) < 1)
        return false;
    parts_ = int(parts.int64(0));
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
    st.reset();
    st.bind(1, kPartsName);
    st.bindInt(2, parts_);
    st.bindInt(3, 0);
    st.step();
}

bool SearchIndex::rebuild() {
    // Another program may have replaced a file: its handle would read the old one.
    material_.clear();
    // Deriving a file's key costs tens of ms of processor time: the material
    // files are opened side by side, beside the index's own.
    std::vector<std::pair<QString, std::future<Opened>>> opening;
    for (const QString& file : materialFiles())
        opening.emplace_back(
            file, std::async(std::launch::async,
                             [path = QDir(dataFolder_).filePath(file), password = password_] {
                                 Opened o;
                                 o.db = Database::openUnshared(path, password, false, &o.failure);
                                 return o;
                             }));
    const bool indexOpen = openIndex();
    for (auto& [file, pending] : opening) {
        const Opened o = pending.get();
        if (o.db)
            material_.insert(file, o.db);
        else if (indexOpen)
            failure_ = o.failure.text;
    }
    if (!indexOpen)
        return false;
    const bool built = buildAll();
    material_.removeIf([](const auto& entry) { return !entry.value(); });
    return built;
}

bool SearchIndex::buildAll() {
    index_->exec(QStringLiteral("BEGIN"));
    if (!createLayout()) {
        index_->exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    pending_.clear();
    pendingBytes_ = 0;
    parts_ = 0;
    for (const Source& s : sources())
        indexSource(s, nullptr, true);
    flushPostings();
    parts_ = std::max(parts_, 1);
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
    if (pending_.isEmpty())
        return;
    // In the order of the table, every key's list in rows of kChunk, through
    // one prepared statement.
    std::vector<qint64> keys;
    keys.reserve(size_t(pending_.size()));
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    Statement st(*index_, QStringLiteral("INSERT INTO pair VALUES (?, ?, ?, ?)"));
    std::vector<int> ids;
    for (qint64 k : keys) {
        const Pending& list = *pending_.constFind(k);
        ids.clear();
        qsizetype pos = 0;
        int value = 0;
        for (quint32 delta = 0; getVarint(list.bytes, pos, delta);)
            ids.push_back(value += int(delta));
        for (size_t row = 0; row < ids.size(); row += kChunk) {
            const size_t rowEnd = std::min(ids.size(), row + kChunk);
            st.reset();
            st.bindInt(1, parts_);
            st.bindInt(2, k);
            st.bindInt(3, ids[rowEnd - 1]);
            // A blob as text: the bytes are kept as they are.
            st.bindText(3 + 1, encode(ids.data() + row, ids.data() + rowEnd));
            st.step();
        }
    }
    pending_.clear();
    pendingBytes_ = 0;
    ++parts_;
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
    // A single record's number is higher than any before it: a row of its own.
    Statement addPair(*index_, QStringLiteral("INSERT OR IGNORE INTO pair VALUES (?, ?, ?, ?)"));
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
            for (qint64 k : pairs) {
                Pending& list = pending_[k];
                if (list.bytes.isEmpty())
                    pendingBytes_ += 64; // the entry itself
                const qsizetype before = list.bytes.size();
                putVarint(list.bytes, quint32(id - list.last));
                list.last = id;
                pendingBytes_ += list.bytes.size() - before;
            }
            if (pendingBytes_ > portionBytes_)
                flushPostings();
        } else {
            const QByteArray blob = encode(&id, &id + 1);
            for (qint64 k : pairs) {
                addPair.reset();
                addPair.bindInt(1, std::max(parts_ - 1, 0));
                addPair.bindInt(2, k);
                addPair.bindInt(3, id);
                addPair.bindText(4, blob);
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
    // The write has changed the file's size and time; an index that was behind
    // on any other file is built whole at the next search.
    if (!isCurrent(file))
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

int SearchIndex::documentCount() {
    if (!openIndex())
        return 0;
    Statement st(*index_, QStringLiteral("SELECT count(*) FROM doc"));
    return st.step() ? int(st.int64(0)) : 0;
}

void SearchIndex::search(const QStringList& words, const Batch& batch,
                         const std::function<bool()>& stop) {
    if (words.isEmpty() || !openIndex() || !readParts())
        return;
    // The candidates are the records listed under every key of every word,
    // met in ascending order by stepping all lists together, so that the
    // first hits need only the front of each list.
    std::vector<qint64> keys;
    bool exact = true;
    for (const QString& w : words) {
        const std::vector<qint64> k = wordKeys(w);
        keys.insert(keys.end(), k.begin(), k.end());
        exact = exact && keysAreExact(w);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::unique_ptr<PostingCursor>> lists;
    for (qint64 k : keys)
        lists.push_back(std::make_unique<PostingCursor>(*index_, k, parts_));

    // Where the keys decide, a record beyond the listed ones is only looked
    // up (it may have been deleted since); otherwise its own text decides.
    Statement kindOf(*index_, QStringLiteral("SELECT kind FROM doc WHERE id = ?"));
    Statement read(*index_, QStringLiteral("SELECT kind, file, tbl, key, title, body FROM doc "
                                           "WHERE id = ?"));
    Counts counts{};
    std::vector<Hit> found;
    size_t portion = kFirstBatch;
    int counted = 0; // since the last batch
    int target = 1;
    for (int steps = 0;; ++steps) {
        if (stop && (steps & 255) == 0 && stop())
            return;
        // The lowest number at or after target that every list holds.
        int id = target;
        for (bool moved = true; moved && id >= 0;) {
            moved = false;
            for (auto& list : lists) {
                const int at = list->seek(id);
                if (at < 0) {
                    id = -1;
                    break;
                }
                if (at > id) {
                    id = at;
                    moved = true;
                }
            }
        }
        if (id < 0)
            break;
        target = id + 1;

        kindOf.reset();
        kindOf.bindInt(1, id);
        if (!kindOf.step())
            continue; // replaced or deleted since
        const auto kind = int(kindOf.int64(0));
        if (kind < 0 || kind >= kKinds)
            continue;
        const bool listed = counts[size_t(kind)] < kListedPerKind;
        if (!listed && exact) {
            ++counts[size_t(kind)];
            ++counted;
        } else {
            read.reset();
            read.bindInt(1, id);
            if (!read.step())
                continue;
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
            ++counts[size_t(kind)];
            if (listed) {
                Hit h;
                h.kind = Kind(kind);
                h.file = read.value(1).toString();
                h.table = read.value(2).toString();
                h.key = read.int64(3);
                h.title = read.value(4).toString();
                makeSnippet(body, folded, words, h);
                found.push_back(std::move(h));
            } else {
                ++counted;
            }
        }
        if (found.size() >= portion || counted >= kCountedBatch) {
            if (!batch(std::move(found), counts))
                return;
            found.clear();
            counted = 0;
            portion = kBatch;
        }
    }
    batch(std::move(found), counts);
}

} // namespace yz::search
