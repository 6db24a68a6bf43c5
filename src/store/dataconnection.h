#pragma once
// A window-owned, navigable cursor over one record source of one material file.
//
// Keyset design: refresh runs the record source once and keeps the ordered keys
// (rowids) of its records; the fields of the current record are read by key
// when it becomes current. Edits made through bound controls are held in a
// buffer and written when the connection leaves the record (move, add new,
// refresh, find, close); an unchanged record is never written. Before an
// edited record is written, the fields edited are compared with what the file
// holds now: another connection that changed them meanwhile is never
// overwritten in silence (see conflict()).

#include "database.h"

#include <QObject>
#include <QVariant>

#include <optional>
#include <vector>

namespace yz {

using Bookmark = qint64;

class DataConnection : public QObject {
    Q_OBJECT
public:
    // Why the connection is about to leave the current record (validate event).
    enum class Action {
        MoveFirst,
        MovePrevious,
        MoveNext,
        MoveLast,
        AddNew,
        Delete,
        Find,
        Bookmark,
        Refresh,
        Close,
        Update
    };
    Q_ENUM(Action)

    // Which version of a record that two connections changed is kept. Neither:
    // nobody decided, the write is refused with the error event; Back: the
    // user chose to go back to the form, the write is refused quietly.
    enum class Keep { Mine, Stored, Neither, Back };

    // An edited record whose fields another connection changed after this one
    // showed it: the fields edited here, each as shown, as edited here and as
    // the file holds it now.
    struct Conflict {
        QString table;
        int position = 0; // 1-based, in the connection's order
        QStringList fields;
        QVariantList shown;
        QVariantList mine;
        QVariantList stored;
    };

    // What was typed into the current record and not yet written.
    struct PendingEdit {
        QString file;
        QString table;
        bool newRecord = false;
        int position = 0;            // 1-based in the connection's order; 0 for a new record
        std::optional<Bookmark> key; // the record's key; none for a new record
        QStringList fields;          // in the table's order
        QVariantList values;         // as typed
        QString describe() const;    // "《专题》第 2 条记录的 标题、内容"
    };

    explicit DataConnection(QObject* parent = nullptr);
    ~DataConnection() override;

    // Both take effect at the next refresh.
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    QString databaseName() const { return databaseName_; }
    void setRecordSource(const QString& source) { recordSource_ = source; }
    QString recordSource() const { return recordSource_; }
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    // With it on, the fields of the table's companion tables (the explanation
    // of a multiple-choice question, keyed by the question's 序号) are fields
    // of each record too: read with the record, edited through bound controls,
    // and written with the record's own fields in one transaction, at the same
    // moments and under the same rules. A companion table the file does not
    // have yet (older material) is made by the first write that puts a text
    // in it; an emptied companion text removes its row. Takes effect at the
    // next refresh. Whatever the setting, deleting a record deletes its
    // companion rows with it.
    void setCompanionFields(bool on) { companionFields_ = on; }
    bool isCompanionField(const QString& field) const { return companionOf(field) != nullptr; }

    // Re-opens the record source and makes its first record current (none when
    // it is empty). False, with the error event, when it cannot be run; the
    // connection is then empty and lets go of the file.
    bool refresh();
    bool isOpen() const { return db_ != nullptr; }

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    bool eof() const; // past the last record
    bool bof() const; // before the first record
    bool hasCurrent() const;

    void addNew();
    bool isAdding() const { return adding_; }
    // When on, an empty record source never leaves the connection without a
    // record: opening it, and every move on it, make a new record current, so
    // that whatever is typed into the form is kept.
    void setAddNewWhenEmpty(bool on) { addNewWhenEmpty_ = on; }
    // Removes the current record at once; the window then moves on itself.
    // False when nothing was deleted: no current record, or the file refused
    // (the error event says why; the record stays current).
    bool deleteRecord();
    // Writes the edited values of the current record now.
    bool updateRecord();

    std::optional<Bookmark> lastModified() const { return lastModified_; }
    std::optional<Bookmark> bookmark() const;
    // Makes the record with that bookmark current; false when it is not one of
    // the connection's records.
    bool setBookmark(Bookmark bookmark);
    // 0-based index of the current record in the connection's order; -1 without one.
    int absolutePosition() const;
    int recordCount() const { return int(keys_.size()); }

    // criterion: field + " like '" + keyword + "'" with the engine's wildcards.
    // Makes the first matching record (in the connection's order) current, or
    // sets noMatch and leaves the current record as it was.
    bool findFirst(const QString& criterion);
    bool noMatch() const { return noMatch_; }

    QStringList fieldNames() const { return columns_; }
    bool hasField(const QString& field) const { return columns_.contains(field); }
    // The current record's value of a field (with unsaved edits); null without one.
    QVariant value(const QString& field) const;
    // An edit from a bound control; written when the record is left. Without
    // a current record there is nowhere to keep it: false, and the error
    // event says so (once per position) unless the value is empty. In a new
    // record an empty value is no edit: a form typed into and erased again is
    // no change.
    bool setValue(const QString& field, const QVariant& value);
    bool isDirty() const { return !edits_.isEmpty(); }
    PendingEdit pendingEdit() const;
    // Forgets unsaved edits.
    void cancelUpdate();

    // The listed field of every record, in the connection's order, each with its
    // bookmark (for bound lists: equal texts stay separate items).
    struct RowItem {
        Bookmark bookmark;
        QString text;
    };
    std::vector<RowItem> rowItems(const QString& field);

    // Writes pending edits and lets go of the file.
    void close();

    QString table() const { return table_; }
    DataFailure lastFailure() const { return lastFailure_; }

signals:
    // The current record changed (or its values were reloaded): bound controls show it.
    void reposition();
    // Before the connection leaves a record that holds unsaved edits; set stay
    // to keep the record current and not do the action.
    void leaving(yz::DataConnection::Action action, bool& stay);
    // Before the connection leaves the current record; set save to false to
    // discard the edits instead of writing them.
    void validate(yz::DataConnection::Action action, bool& save);
    // Another connection changed the fields edited here since the record was
    // shown. keep starts as Neither: the write is refused (error event) and
    // the edits stay, unless a window asks the user and sets Mine (write
    // them) or Stored (drop them and show the file's version).
    void conflict(const yz::DataConnection::Conflict& conflict, yz::DataConnection::Keep& keep);
    // A data error, with the engine's text; the program goes on.
    void error(yz::DataError code, const QString& text);
    void captionChanged(const QString& caption);
    // The record source was run again (lists re-read their items).
    void refreshed();

private:
    bool leaveRecord(Action action);
    bool writeEdits();
    // False when the write must not go ahead (refused, or the file's version
    // kept); sets kept when the edits were dropped for the file's version.
    bool resolveConflict(const QStringList& fields, Bookmark key, bool& kept);
    void beginNewRecord();
    void load(int index, int direction);
    void setNoRecord();
    bool fail(DataError code, const QString& text);
    bool failRefresh(DataError code, const QString& text);
    DataFailure writeFailure(const Statement& st, const QString& what) const;
    bool failWrite(const Statement& st, const QString& what);
    // The companion tables of table_ that the file has or may get, and the
    // statements that read the fields (own and companion) by key.
    void findCompanions();
    bool prepareReads();
    // The field as an expression over the table's row: its own column, or
    // the companion's value for the row (NULL while the file has no such
    // table).
    QString fieldExpression(const QString& field) const;
    // Writes the companion fields among `fields` for the record `key`, inside
    // the caller's transaction; created tells that a companion table was made.
    DataFailure writeCompanions(Bookmark key, const QStringList& fields, const QString& what,
                                bool& created);
    // Deletes the companion rows of the record `key`, inside the caller's
    // transaction.
    DataFailure deleteCompanions(Bookmark key, const QString& what);
    // A write of a record with its companion rows is one transaction; these
    // do nothing when `together` is false (a write of one statement).
    void beginTogether(bool together);
    DataFailure commitTogether(bool together, const QString& what);
    void undoTogether(bool together);
    void release();
    void ensureOpen();
    // The record source's table and the query of its keys; no query for a
    // bare table name, whose keys are the whole table's in the file's order.
    struct KeysQuery {
        QString table;
        QString sql;
    };
    std::optional<KeysQuery> keysQuery() const;

    QString databaseName_;
    QString recordSource_;
    QString caption_;

    std::shared_ptr<Database> db_;
    QString table_;
    QString keyColumn_;   // 序号 or the hidden key: the rowid, never reused
    QStringList columns_; // the table's own, then its companions' fields
    struct Companion {
        QString table;
        QString key; // its field holding the record's key (序号)
        QStringList fields;
        bool inFile = false;
    };
    std::vector<Companion> companions_;
    const Companion* companionOf(const QString& field) const;
    int ownColumns_ = 0; // columns_[0, ownColumns_) are the table's own
    bool companionFields_ = false;
    // The column of a field, -1 for none. Windows ask for every field of every
    // record they show, so it is a plain scan of a few short names.
    int column(const QString& field) const;
    std::vector<Bookmark> keys_;
    bool keysAscending_ = true;

    // Position: index into keys_; -1 = begin (BOF), keys_.size() = end (EOF).
    int index_ = -1;
    bool currentDeleted_ = false; // the current record was just deleted
    bool adding_ = false;
    bool addNewWhenEmpty_ = false;
    bool dropReported_ = false; // an edit without a current record was reported
    QVariantList values_;       // the current record as read
    QHash<QString, QVariant> edits_;
    std::optional<Bookmark> lastModified_;
    bool noMatch_ = false;
    DataFailure lastFailure_;

    // Records are read in blocks along the direction of travel: every read
    // statement starts a transaction, and on an encrypted file that costs a
    // page decryption, so one read per block instead of one per record.
    static constexpr int kBlock = 256;
    void fetchBlock(int index, int direction);
    bool inBlock(int index) const;
    void dropBlock() {
        blockRow_.clear();
        block_.clear(0);
    }
    // The records of keys_[blockLo_ ...]: for each key its row in block_, or
    // -1 for a record that is no longer in the file.
    int blockLo_ = 0;
    std::vector<int> blockRow_;
    RowBlock block_;
    quint64 blockGeneration_ = 0;
    std::unique_ptr<Statement> readRange_; // ascending keys: one range scan
    std::unique_ptr<Statement> readKeys_;  // any other order: the keys themselves
};

} // namespace yz
