#include "dataconnection.h"

#include "companionshape.h"
#include "liveconnections.h"
#include "recordchanges.h"
#include "safekeeping.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <unordered_set>

namespace yz {

DataConnection::DataConnection(QObject* parent) : QObject(parent) {
    liveconnections::add(this);
}

// A connection being destroyed writes what is pending but signals nobody: its
// window is going, or gone. Windows close their connections while they still
// exist, so that a refused write reaches a whole window.
DataConnection::~DataConnection() {
    liveconnections::remove(this);
    const QSignalBlocker quiet(this);
    close();
}

void DataConnection::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    emit captionChanged(caption_);
}

bool DataConnection::fail(DataError code, const QString& text) {
    lastFailure_ = {code, text};
    emit error(code, text);
    return false;
}

namespace {

int characters(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

} // namespace

// A write the file did not take: a value a field refuses (its length limit), or
// a file that cannot be written (read-only file or folder, full disk, in use).
// what says which write, in words ("删除失败，记录没有删除").
DataFailure DataConnection::writeFailure(const Statement& st, const QString& what) const {
    const QString file = QDir::toNativeSeparators(databaseName_);
    if (st.constraintFailed()) {
        if (const schema::Table* t = schema::findTable(QFileInfo(databaseName_).fileName(), table_))
            for (const schema::Field& f : t->fields) {
                const auto e = edits_.constFind(f.name);
                if (f.maxLength > 0 && e != edits_.constEnd() &&
                    characters(e->toString()) > f.maxLength)
                    return {DataError::ValueRefused,
                            QStringLiteral("%1：%2最多 %3 个字，现在是 %4 个字。")
                                .arg(what, f.name)
                                .arg(f.maxLength)
                                .arg(characters(e->toString()))};
            }
        return {DataError::ValueRefused, QStringLiteral("%1：%2").arg(what, st.error())};
    }
    return {
        DataError::WriteFailed,
        QStringLiteral("%1：%2。\n%3").arg(what, db_->writeFailureReason(st.resultCode()), file)};
}

bool DataConnection::failWrite(const Statement& st, const QString& what) {
    const DataFailure f = writeFailure(st, what);
    return fail(f.code, f.text);
}

// The record source as its table and keys query. A bare table name reads the
// table in the file's order; a query text "select * from T ..." runs as given,
// with only the star replaced by the key.
std::optional<DataConnection::KeysQuery> DataConnection::keysQuery() const {
    static const QRegularExpression select(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|[^\s;]+)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = select.match(recordSource_);
    if (m.hasMatch()) {
        QString table = m.captured(1);
        if (table.startsWith('"') || table.startsWith('['))
            table = table.mid(1, table.size() - 2);
        return KeysQuery{table,
                         QStringLiteral("SELECT rowid FROM ") + m.captured(1) + m.captured(2)};
    }
    const QString table = recordSource_.trimmed();
    if (table.isEmpty() || table.contains(QRegularExpression(QStringLiteral(R"(\s)"))))
        return std::nullopt;
    return KeysQuery{table, QString()};
}

bool DataConnection::refresh() {
    if (!leaveRecord(Action::Refresh))
        return false;
    // The file's keyed handle stays open across the refresh: opening it again
    // would pay the key derivation once more.
    const std::shared_ptr<Database> previous = db_;
    release();
    lastFailure_ = {};

    DataFailure failure;
    db_ = Database::open(databaseName_, &failure);
    if (!db_)
        return failRefresh(failure.code, failure.text);
    const auto query = keysQuery();
    if (!query)
        return failRefresh(DataError::QueryFailed,
                           QStringLiteral("无法识别的记录源：%1").arg(recordSource_));
    table_ = query->table;
    columns_ = db_->columns(table_);
    if (columns_.isEmpty())
        return failRefresh(DataError::NoSuchTable, QStringLiteral("找不到表：%1").arg(table_));
    keyColumn_ = db_->keyColumn(table_);

    if (query->sql.isEmpty()) {
        QString error;
        if (!db_->tableKeys(table_, keys_, &error))
            return failRefresh(
                DataError::QueryFailed,
                QStringLiteral("记录源无法执行：%1（%2）").arg(recordSource_, error));
    } else {
        Statement keys(*db_, query->sql);
        while (keys.step())
            keys_.push_back(keys.int64(0));
        if (keys.failed())
            return failRefresh(
                DataError::QueryFailed,
                QStringLiteral("记录源无法执行：%1（%2）").arg(recordSource_, keys.error()));
    }
    keysAscending_ = std::is_sorted(keys_.begin(), keys_.end());

    findCompanions();
    if (!prepareReads())
        return failRefresh(
            DataError::QueryFailed,
            QStringLiteral("无法读取表：%1（%2）")
                .arg(table_, readRange_->ok() ? readKeys_->error() : readRange_->error()));
    load(0, +1);
    emit refreshed();
    return true;
}

// A companion is taken only in the shape the program makes it: a table the
// file holds with other fields is left alone, and so is one whose keys could
// not be the record's (a table without 序号).
void DataConnection::findCompanions() {
    companions_.clear();
    ownColumns_ = int(columns_.size());
    const schema::Table* own = schema::findTable(QFileInfo(databaseName_).fileName(), table_);
    if (!own || !schema::hasNumberField(*own) || keyColumn_.isEmpty())
        return;
    for (const schema::Table* t : schema::companionsOf(*own)) {
        const schema::CompanionShape shape = schema::companionShape(*t);
        Companion c;
        c.table = t->name;
        c.key = shape.key;
        c.fields = shape.texts;
        const QStringList held = db_->columns(c.table);
        c.inFile = !held.isEmpty();
        if (c.key.isEmpty() || (c.inFile && !held.contains(c.key)) ||
            std::any_of(c.fields.begin(), c.fields.end(), [&](const QString& f) {
                return columns_.contains(f) || (c.inFile && !held.contains(f));
            }))
            continue;
        if (companionFields_)
            columns_ << c.fields;
        companions_.push_back(std::move(c));
    }
}

const DataConnection::Companion* DataConnection::companionOf(const QString& field) const {
    const int c = column(field);
    if (c < ownColumns_)
        return nullptr;
    for (const Companion& companion : companions_)
        if (companion.fields.contains(field))
            return &companion;
    return nullptr;
}

QString DataConnection::fieldExpression(const QString& field) const {
    const Companion* c = companionOf(field);
    if (!c)
        return quoteIdentifier(field);
    if (!c->inFile)
        return QStringLiteral("NULL");
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %2.%3 = %4.rowid)")
        .arg(quoteIdentifier(field), quoteIdentifier(c->table), quoteIdentifier(c->key),
             quoteIdentifier(table_));
}

// The fields by name, never "*": a table's hidden key is no field.
bool DataConnection::prepareReads() {
    dropBlock();
    const QString t = quoteIdentifier(table_);
    QStringList fields;
    for (const QString& c : columns_)
        fields << fieldExpression(c);
    const QString list = fields.join(',');
    readRange_ = std::make_unique<Statement>(
        *db_, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                  .arg(list, t));
    readKeys_ = std::make_unique<Statement>(
        *db_, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                  .arg(list, t, QStringList(kBlock, QStringLiteral("?")).join(',')));
    return readRange_->ok() && readKeys_->ok();
}

// A connection whose record source failed holds no file and no records: every
// move, add and delete on it does nothing, exactly like an empty one.
bool DataConnection::failRefresh(DataError code, const QString& text) {
    release();
    emit reposition();
    return fail(code, text);
}

void DataConnection::release() {
    readRange_.reset();
    readKeys_.reset();
    dropBlock();
    db_.reset();
    table_.clear();
    keyColumn_.clear();
    columns_.clear();
    companions_.clear();
    ownColumns_ = 0;
    keys_.clear();
    setNoRecord();
}

void DataConnection::setNoRecord() {
    index_ = keys_.empty() ? int(keys_.size()) : -1;
    currentDeleted_ = false;
    adding_ = false;
    values_.clear();
    edits_.clear();
}

// Makes keys_[index] current. A key whose record has gone (another window
// deleted it) is dropped, and the next one in the direction of travel is taken.
void DataConnection::load(int index, int direction) {
    currentDeleted_ = false;
    adding_ = false;
    dropReported_ = false;
    edits_.clear();
    values_.clear();
    while (readRange_ && readKeys_ && index >= 0 && index < int(keys_.size())) {
        if (!inBlock(index))
            fetchBlock(index, direction);
        const int row = blockRow_[size_t(index - blockLo_)];
        if (row >= 0) {
            block_.read(row, values_);
            index_ = index;
            emit reposition();
            return;
        }
        keys_.erase(keys_.begin() + index);
        dropBlock();
        if (direction < 0)
            --index;
    }
    index_ = index < 0 ? -1 : int(keys_.size());
    if (addNewWhenEmpty_ && db_ && keys_.empty())
        beginNewRecord();
    emit reposition();
}

// The current record becomes an empty new one; nothing is left first.
void DataConnection::beginNewRecord() {
    adding_ = true;
    currentDeleted_ = false;
    dropReported_ = false;
    index_ = int(keys_.size());
    values_.clear();
    for (int c = 0; c < columns_.size(); ++c)
        values_ << QVariant();
    edits_.clear();
}

bool DataConnection::inBlock(int index) const {
    return db_ && db_->generation() == blockGeneration_ && index >= blockLo_ &&
           index < blockLo_ + int(blockRow_.size());
}

void DataConnection::fetchBlock(int index, int direction) {
    const int size = int(keys_.size());
    const int lo = direction < 0 ? std::max(0, index - kBlock + 1) : index;
    const int hi = std::min(size - 1, lo + kBlock - 1);
    blockLo_ = lo;
    blockRow_.assign(size_t(hi - lo + 1), -1);
    block_.clear(int(columns_.size()));
    blockGeneration_ = db_->generation();
    // Column 0 is the key; the fields follow in the order of columns_.
    auto readRow = [this](Statement& st, int r) { blockRow_[size_t(r)] = block_.append(st, 1); };
    if (keysAscending_) {
        // Keys in file order: one scan over the range, merged with the keys.
        Statement& st = *readRange_;
        st.reset();
        st.bindInt(1, keys_[size_t(lo)]);
        st.bindInt(2, keys_[size_t(hi)]);
        int k = lo;
        while (st.step()) {
            const Bookmark key = st.int64(0);
            while (k <= hi && keys_[size_t(k)] < key)
                ++k;
            if (k <= hi && keys_[size_t(k)] == key)
                readRow(st, k - lo);
        }
        st.reset();
        return;
    }
    // The statement always takes kBlock keys; a short block repeats its last one.
    Statement& st = *readKeys_;
    st.reset();
    for (int i = 0; i < kBlock; ++i)
        st.bindInt(i + 1, keys_[size_t(std::min(lo + i, hi))]);
    QHash<Bookmark, int> slot;
    for (int k = lo; k <= hi; ++k)
        slot.insert(keys_[size_t(k)], k - lo);
    while (st.step())
        readRow(st, slot.value(st.int64(0)));
    st.reset();
}

bool DataConnection::hasCurrent() const {
    return adding_ ||
           (!currentDeleted_ && index_ >= 0 && index_ < int(keys_.size()) && !values_.isEmpty());
}

// An empty record source is at both ends at once.
bool DataConnection::eof() const {
    return !adding_ && (keys_.empty() || index_ >= int(keys_.size()));
}
bool DataConnection::bof() const {
    return !adding_ && (keys_.empty() || index_ < 0);
}

bool DataConnection::leaveRecord(Action action) {
    if (!db_)
        return true;
    if (!edits_.isEmpty()) {
        bool stay = false;
        emit leaving(action, stay);
        if (stay)
            return false;
    }
    bool save = true;
    emit validate(action, save);
    if (!save) {
        edits_.clear();
        if (adding_)
            adding_ = false;
        return true;
    }
    if (edits_.isEmpty()) {
        adding_ = false;
        return true;
    }
    return writeEdits();
}

// Writes the edit buffer: an update of the current record, or the insert of
// the new one. A value the file refuses keeps the edits and the record current
// (the move is cancelled); a record that another window deleted drops them.
// Companion fields are written in the same transaction as the record's own.
bool DataConnection::writeEdits() {
    safekeeping::beforeWrite(*db_);
    QStringList fields = edits_.keys();
    fields.sort();
    QStringList own, companion;
    for (const QString& f : fields)
        (companionOf(f) ? companion : own) << f;
    const bool together = !companion.isEmpty();
    bool created = false;
    // A companion table made by this write is read from now on.
    const auto madeCompanions = [this, &created] {
        if (!created)
            return;
        for (Companion& c : companions_)
            c.inFile = db_->hasTable(c.table);
        prepareReads();
    };
    // The companion rows are written, and the transaction ends, with the record.
    const auto finishTogether = [&](Bookmark key, const QString& what) -> DataFailure {
        if (!together)
            return {};
        if (DataFailure f = writeCompanions(key, companion, what, created))
            return f;
        if (DataFailure f = commitTogether(together, what))
            return f;
        madeCompanions();
        return {};
    };
    const auto refuse = [this, together](const DataFailure& f) {
        undoTogether(together);
        return fail(f.code, f.text);
    };
    if (adding_) {
        const QString what = QStringLiteral("保存失败，新记录没有添加");
        QStringList names, marks;
        for (const QString& f : own) {
            names << quoteIdentifier(f);
            marks << QStringLiteral("?");
        }
        beginTogether(together);
        Bookmark key = 0;
        {
            Statement insert(
                *db_,
                own.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table_))
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteIdentifier(table_), names.join(','), marks.join(',')));
            for (int i = 0; i < own.size(); ++i)
                insert.bind(i + 1, edits_.value(own[i]));
            insert.step();
            if (insert.failed())
                return refuse(writeFailure(insert, what));
            key = db_->lastInsertRowid();
        }
        if (const DataFailure f = finishTogether(key, what))
            return refuse(f);
        RecordChanges::notify(databaseName_, table_, key, RecordChanges::Change::Added);
        keys_.push_back(key);
        dropBlock();
        keysAscending_ = keysAscending_ && (keys_.size() < 2 || keys_[keys_.size() - 2] < key);
        index_ = int(keys_.size()) - 1;
        lastModified_ = key;
        adding_ = false;
        // The new record is current and holds what was typed.
        for (const QString& f : fields) {
            const int c = column(f);
            if (c >= 0 && c < values_.size())
                values_[c] = edits_.value(f);
        }
        if (const int c = column(keyColumn_); c >= 0 && c < values_.size())
            values_[c] = key;
        edits_.clear();
        return true;
    }
    if (!hasCurrent()) {
        edits_.clear();
        return true;
    }
    const QString what = QStringLiteral("保存失败，所做的修改没有保存");
    const Bookmark key = keys_[size_t(index_)];
    bool kept = false;
    if (!resolveConflict(fields, key, kept))
        return kept;
    beginTogether(together);
    bool gone = false;
    if (!own.isEmpty()) {
        QStringList sets;
        for (const QString& f : own)
            sets << quoteIdentifier(f) + QStringLiteral(" = ?");
        Statement update(*db_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                   .arg(quoteIdentifier(table_), sets.join(',')));
        for (int i = 0; i < own.size(); ++i)
            update.bind(i + 1, edits_.value(own[i]));
        update.bindInt(own.size() + 1, key);
        update.step();
        if (update.failed())
            return refuse(writeFailure(update, what));
        gone = db_->changes() == 0;
    } else {
        Statement there(
            *db_, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table_)));
        there.bindInt(1, key);
        gone = !there.step();
        if (there.failed())
            return refuse(writeFailure(there, what));
    }
    if (gone) {
        undoTogether(together);
        edits_.clear();
        fail(DataError::RecordDeleted,
             QStringLiteral("保存失败：记录已被删除，所做的修改无法保存。"));
        return true;
    }
    if (const DataFailure f = finishTogether(key, what))
        return refuse(f);
    RecordChanges::notify(databaseName_, table_, key, RecordChanges::Change::Changed);
    // The buffer becomes the record's stored values.
    for (const QString& f : fields) {
        const int c = column(f);
        if (c >= 0 && c < values_.size())
            values_[c] = edits_.value(f);
    }
    edits_.clear();
    lastModified_ = key;
    return true;
}

void DataConnection::beginTogether(bool together) {
    if (together)
        db_->exec(QStringLiteral("SAVEPOINT yz_record"));
}

DataFailure DataConnection::commitTogether(bool together, const QString& what) {
    if (!together)
        return {};
    DataFailure failure;
    if (db_->exec(QStringLiteral("RELEASE yz_record"), &failure))
        return {};
    return {DataError::WriteFailed,
            QStringLiteral("%1：%2。\n%3")
                .arg(what, failure.text, QDir::toNativeSeparators(databaseName_))};
}

void DataConnection::undoTogether(bool together) {
    if (!together)
        return;
    db_->exec(QStringLiteral("ROLLBACK TO yz_record"));
    db_->exec(QStringLiteral("RELEASE yz_record"));
}

// A companion row holds the record's key and its texts; one whose texts are
// all empty explains nothing and is removed. A table the file does not have
// yet is made only for a text to put in it.
DataFailure DataConnection::writeCompanions(Bookmark key, const QStringList& fields,
                                            const QString& what, bool& created) {
    const auto blank = [this](const QString& f) {
        return edits_.value(f).toString().trimmed().isEmpty();
    };
    for (const Companion& c : companions_) {
        QStringList mine;
        for (const QString& f : fields)
            if (c.fields.contains(f))
                mine << f;
        if (mine.isEmpty())
            continue;
        if (!c.inFile) {
            if (std::all_of(mine.begin(), mine.end(), blank))
                continue;
            const schema::Table* t =
                schema::findTable(QFileInfo(databaseName_).fileName(), c.table);
            Statement create(*db_, schema::createStatement(*t));
            create.step();
            if (create.failed())
                return writeFailure(create, what);
            created = true;
        }
        const QString table = quoteIdentifier(c.table), keyField = quoteIdentifier(c.key);
        QStringList sets, empty;
        for (const QString& f : mine)
            sets << quoteIdentifier(f) + QStringLiteral(" = ?");
        for (const QString& f : c.fields)
            empty << QStringLiteral("trim(coalesce(%1, ''), char(32, 9, 10, 13, 12288)) = ''")
                         .arg(quoteIdentifier(f));
        Statement row(
            *db_, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (?)").arg(table, keyField));
        row.bindInt(1, key);
        row.step();
        if (row.failed())
            return writeFailure(row, what);
        Statement update(
            *db_,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(','), keyField));
        for (int i = 0; i < mine.size(); ++i)
            update.bind(i + 1, edits_.value(mine[i]));
        update.bindInt(mine.size() + 1, key);
        update.step();
        if (update.failed())
            return writeFailure(update, what);
        Statement drop(*db_, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3")
                                 .arg(table, keyField, empty.join(QStringLiteral(" AND "))));
        drop.bindInt(1, key);
        drop.step();
        if (drop.failed())
            return writeFailure(drop, what);
    }
    return {};
}

DataFailure DataConnection::deleteCompanions(Bookmark key, const QString& what) {
    for (const Companion& c : companions_) {
        if (!c.inFile)
            continue;
        Statement del(*db_, QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                .arg(quoteIdentifier(c.table), quoteIdentifier(c.key)));
        del.bindInt(1, key);
        del.step();
        if (del.failed())
            return writeFailure(del, what);
    }
    return {};
}

// The fields about to be written, as the file holds them now, against what
// this connection showed. A record deleted meanwhile is left to the update.
bool DataConnection::resolveConflict(const QStringList& fields, Bookmark key, bool& kept) {
    QStringList names;
    for (const QString& f : fields)
        names << fieldExpression(f);
    Statement now(*db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                            .arg(names.join(','), quoteIdentifier(table_)));
    now.bindInt(1, key);
    if (!now.step())
        return true;
    Conflict c;
    c.table = table_;
    c.position = index_ + 1;
    bool changed = false;
    QVariantList stored;
    for (int i = 0; i < fields.size(); ++i) {
        const int col = column(fields[i]);
        const QVariant shown = col >= 0 && col < values_.size() ? values_[col] : QVariant();
        const QVariant held = now.value(i);
        stored << held;
        if (shown.isNull() != held.isNull() || shown.toString() != held.toString())
            changed = true;
        c.fields << fields[i];
        c.shown << shown;
        c.mine << edits_.value(fields[i]);
        c.stored << held;
    }
    now.reset();
    if (!changed)
        return true;
    Keep keep = Keep::Neither;
    emit conflict(c, keep);
    if (keep == Keep::Mine)
        return true;
    if (keep == Keep::Stored) {
        for (int i = 0; i < fields.size(); ++i)
            if (const int col = column(fields[i]); col >= 0 && col < values_.size())
                values_[col] = stored[i];
        edits_.clear();
        dropBlock();
        kept = true;
        emit reposition();
        return false;
    }
    const QString text =
        QStringLiteral("保存失败：这条记录已被另一个窗口修改，所做的修改没有保存。");
    if (keep == Keep::Back) {
        lastFailure_ = {DataError::ChangedElsewhere, text};
        return false;
    }
    return fail(DataError::ChangedElsewhere, text);
}

void DataConnection::moveFirst() {
    if (db_ && leaveRecord(Action::MoveFirst))
        load(0, +1);
}

void DataConnection::moveLast() {
    if (db_ && leaveRecord(Action::MoveLast))
        load(int(keys_.size()) - 1, -1);
}

void DataConnection::moveNext() {
    if (!db_)
        return;
    const bool wasAdding = adding_;
    const int from = index_;
    if (!leaveRecord(Action::MoveNext))
        return;
    if (wasAdding && index_ == from) // an empty new record was dropped
        return load(int(keys_.size()), +1);
    // From a just-deleted record the next one already sits at its index (at
    // the end when the last record was deleted: that is still a move).
    if (currentDeleted_)
        return load(index_, +1);
    if (eof()) {
        if (addNewWhenEmpty_ && keys_.empty() && !adding_)
            load(0, +1);
        return;
    }
    load(index_ + 1, +1);
}

void DataConnection::movePrevious() {
    if (!db_)
        return;
    const bool wasAdding = adding_;
    const int from = index_;
    if (!leaveRecord(Action::MovePrevious))
        return;
    if (bof()) {
        if (addNewWhenEmpty_ && keys_.empty() && !adding_)
            load(-1, -1);
        return;
    }
    const int target = (wasAdding && index_ == from) ? int(keys_.size()) - 1 : index_ - 1;
    load(target, -1);
}

void DataConnection::addNew() {
    if (!db_ || !leaveRecord(Action::AddNew))
        return;
    beginNewRecord();
    emit reposition();
}

bool DataConnection::deleteRecord() {
    if (!db_)
        return false;
    if (adding_) {
        edits_.clear();
        adding_ = false;
        load(int(keys_.size()), +1);
        return true;
    }
    if (!hasCurrent())
        return false;
    bool save = true;
    emit validate(Action::Delete, save);
    const Bookmark key = keys_[size_t(index_)];
    if (const QString kept = safekeeping::beforeDelete(*db_, table_, key); !kept.isEmpty())
        return fail(DataError::WriteFailed, kept); // the record stays, and stays current
    // The record and its companion rows go together, or neither does.
    const QString what = QStringLiteral("删除失败，记录没有删除");
    const bool together = std::any_of(companions_.begin(), companions_.end(),
                                      [](const Companion& c) { return c.inFile; });
    beginTogether(together);
    DataFailure refused;
    {
        Statement del(
            *db_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table_)));
        del.bindInt(1, key);
        del.step();
        if (del.failed())
            refused = writeFailure(del, what);
    }
    if (!refused && together)
        refused = deleteCompanions(key, what);
    if (!refused)
        refused = commitTogether(together, what);
    if (refused) { // the record stays, and stays current
        undoTogether(together);
        return fail(refused.code, refused.text);
    }
    RecordChanges::notify(databaseName_, table_, key, RecordChanges::Change::Deleted);
    edits_.clear();
    keys_.erase(keys_.begin() + index_);
    dropBlock();
    currentDeleted_ = true;
    values_.clear();
    emit reposition(); // bound controls empty until the window moves on
    return true;
}

bool DataConnection::updateRecord() {
    if (!db_ || edits_.isEmpty())
        return true;
    return writeEdits();
}

void DataConnection::cancelUpdate() {
    edits_.clear();
    emit reposition();
}

std::optional<Bookmark> DataConnection::bookmark() const {
    if (adding_ || currentDeleted_ || index_ < 0 || index_ >= int(keys_.size()))
        return std::nullopt;
    return keys_[size_t(index_)];
}

bool DataConnection::setBookmark(Bookmark bookmark) {
    if (!db_)
        return false;
    const auto it = std::find(keys_.begin(), keys_.end(), bookmark);
    if (it == keys_.end())
        return false;
    const Bookmark target = *it;
    if (!leaveRecord(Action::Bookmark))
        return false;
    // Leaving may have added a key; find the target again by value.
    const auto again = std::find(keys_.begin(), keys_.end(), target);
    load(int(again - keys_.begin()), +1);
    return hasCurrent() && keys_[size_t(index_)] == target;
}

int DataConnection::absolutePosition() const {
    return (hasCurrent() && !adding_) ? index_ : -1;
}

int DataConnection::column(const QString& field) const {
    const QChar* name = field.constData();
    const qsizetype length = field.size();
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        const QString& column = columns_[c];
        if (column.size() == length && std::equal(name, name + length, column.constData()))
            return int(c);
    }
    return -1;
}

QVariant DataConnection::value(const QString& field) const {
    if (!edits_.isEmpty()) {
        const auto e = edits_.constFind(field);
        if (e != edits_.constEnd())
            return *e;
    }
    const int c = column(field);
    if (c < 0 || c >= values_.size())
        return {};
    return values_[c];
}

bool DataConnection::setValue(const QString& field, const QVariant& value) {
    if (!hasCurrent()) {
        // An empty value loses nothing (a control emptied as a record goes).
        if (db_ && !dropReported_ && !value.toString().isEmpty()) {
            dropReported_ = true;
            fail(DataError::NoCurrentRecord,
                 QStringLiteral("没有当前记录，输入的内容无处保存：%1").arg(field));
        }
        return false;
    }
    if (!columns_.contains(field))
        return fail(DataError::NoSuchField, QStringLiteral("找不到字段：%1").arg(field));
    if (field == keyColumn_)
        return fail(DataError::ValueRefused, QStringLiteral("字段不能更新：%1").arg(field));
    const int c = column(field);
    const QVariant stored = c < values_.size() ? values_[c] : QVariant();
    // Typing back the stored text is no change; in a new record, whose fields
    // are all empty, neither is an emptied field.
    // A companion text that is empty and one that is not there are the same.
    if (adding_ ? value.toString().isEmpty()
                : stored.toString() == value.toString() &&
                      (stored.isNull() == value.isNull() || companionOf(field)))
        edits_.remove(field);
    else
        edits_.insert(field, value);
    return true;
}

DataConnection::PendingEdit DataConnection::pendingEdit() const {
    PendingEdit p;
    p.file = databaseName_;
    p.table = table_;
    p.newRecord = adding_;
    p.position = adding_ ? 0 : (hasCurrent() ? index_ + 1 : 0);
    if (!adding_ && hasCurrent())
        p.key = keys_[size_t(index_)];
    for (const QString& c : columns_)
        if (edits_.contains(c)) {
            p.fields << c;
            p.values << edits_.value(c);
        }
    return p;
}

QString DataConnection::PendingEdit::describe() const {
    const QString record =
        newRecord ? QStringLiteral("新记录") : QStringLiteral("第 %1 条记录").arg(position);
    return QStringLiteral("《%1》%2的 %3").arg(table, record, fields.join(QStringLiteral("、")));
}

bool DataConnection::findFirst(const QString& criterion) {
    noMatch_ = true;
    if (!db_)
        return false;
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\S+)\s+like\s+'(.*)'\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(criterion);
    if (!m.hasMatch())
        return fail(DataError::QueryFailed,
                    QStringLiteral("无法识别的查找条件：%1").arg(criterion));
    const QString field = m.captured(1);
    if (!columns_.contains(field))
        return fail(DataError::NoSuchField, QStringLiteral("找不到字段：%1").arg(field));
    if (!leaveRecord(Action::Find))
        return false;

    // The engine scans the table with the pattern bound as a parameter; the
    // first match in the connection's order wins.
    Statement scan(*db_, QStringLiteral("SELECT rowid FROM %1 WHERE yz_like(%2, ?) ORDER BY rowid")
                             .arg(quoteIdentifier(table_), fieldExpression(field)));
    scan.bindText(1, m.captured(2).toUtf8());
    std::unordered_set<Bookmark> matches;
    std::optional<Bookmark> first;
    if (keysAscending_) {
        // Keys in rowid order: the first match that is one of ours is the answer.
        std::unordered_set<Bookmark> ours(keys_.begin(), keys_.end());
        while (!first && scan.step())
            if (ours.count(scan.int64(0)))
                first = scan.int64(0);
    } else {
        while (scan.step())
            matches.insert(scan.int64(0));
        for (Bookmark k : keys_)
            if (matches.count(k)) {
                first = k;
                break;
            }
    }
    if (scan.failed())
        return fail(DataError::QueryFailed, scan.error());
    if (!first)
        return false;
    noMatch_ = false;
    const auto it = std::find(keys_.begin(), keys_.end(), *first);
    load(int(it - keys_.begin()), +1);
    return true;
}

std::vector<DataConnection::RowItem> DataConnection::rowItems(const QString& field) {
    std::vector<RowItem> items;
    if (!db_ || !columns_.contains(field))
        return items;
    QHash<Bookmark, QString> texts;
    Statement all(*db_, QStringLiteral("SELECT rowid, %1 FROM %2")
                            .arg(fieldExpression(field), quoteIdentifier(table_)));
    while (all.step())
        texts.insert(all.int64(0), all.value(1).toString());
    items.reserve(keys_.size());
    for (Bookmark k : keys_) {
        const auto t = texts.constFind(k);
        if (t != texts.constEnd()) // deleted elsewhere: never listed
            items.push_back({k, *t});
    }
    return items;
}

void DataConnection::close() {
    if (!db_)
        return;
    leaveRecord(Action::Close);
    release();
}

} // namespace yz
