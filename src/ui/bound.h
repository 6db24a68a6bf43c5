#pragma once
// Controls bound to one field of a data connection. Each shows the field of the
// current record whenever the connection repositions, and hands the user's
// edits to the connection, which writes them when it leaves the record.
// Texts are stored as plain text.

#include "store/dataconnection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace yz::ui {

class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    BoundLineEdit(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return field_; }

private:
    void load();
    QPointer<DataConnection> connection_;
    QString field_;
};

// Multi-line plain text.
class BoundTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    BoundTextEdit(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return field_; }
    QString text() const { return toPlainText(); }

private:
    void load();
    QPointer<DataConnection> connection_;
    QString field_;
    bool loading_ = false;
};

// The rich-text view: shows the field as plain text (never as markup), so a
// stored "<b>" stays visible as typed; the user may format what is on screen
// (fonts, colours), but what is written back is the plain text.
class BoundRichText : public QTextEdit {
    Q_OBJECT
public:
    BoundRichText(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return field_; }
    QString text() const { return toPlainText(); }

private:
    void load();
    QPointer<DataConnection> connection_;
    QString field_;
    bool loading_ = false;
};

// Editable drop-down box: the list offers suggestions; what is typed is stored.
class BoundComboBox : public QComboBox {
    Q_OBJECT
public:
    BoundComboBox(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return field_; }

private:
    void load();
    QPointer<DataConnection> connection_;
    QString field_;
    bool loading_ = false;
};

class BoundLabel : public QLabel {
    Q_OBJECT
public:
    BoundLabel(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return field_; }

private:
    void load();
    QPointer<DataConnection> connection_;
    QString field_;
};

// A list through a row source: one item per record of the connection, in its
// order, listing one field (equal texts stay separate items). Picking an item
// makes exactly that record current, by its bookmark.
class BoundList : public QListWidget {
    Q_OBJECT
public:
    BoundList(DataConnection* connection, const QString& listField, QWidget* parent = nullptr);
    // Re-reads the items (after the connection was refreshed or changed).
    void reload();
    Bookmark bookmarkOf(int row) const;

signals:
    // The user picked an item: its bookmark and text.
    void picked(yz::Bookmark bookmark, const QString& text);

private:
    QPointer<DataConnection> connection_;
    QString field_;
};

} // namespace yz::ui
