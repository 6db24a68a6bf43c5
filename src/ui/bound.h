#pragma once
// Controls bound to one field of a data connection. Each shows the field of the
// current record whenever the connection repositions, and hands the user's
// edits to the connection, which writes them when it leaves the record.
// Texts are stored as plain text.

#include "store/dataconnection.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace yz::ui {

// What every bound control shares: its connection and field, and a guard that
// tells the control's own change signals, while a record is being shown, from
// the user's edits.
class FieldBinding {
public:
    FieldBinding(DataConnection* connection, const QString& field)
        : connection_(connection), field_(field) {}
    QString dataField() const { return field_; }
    // Shows the current record: show(text) runs with edits ignored, and again
    // each time the connection repositions.
    template <class Show> void follow(QObject* control, Show show) {
        auto load = [this, show] {
            loading_ = true;
            show(text());
            loading_ = false;
        };
        QObject::connect(connection_, &DataConnection::reposition, control, load);
        load();
    }
    // An edit of the user's, handed to the connection.
    void edited(const QVariant& value) {
        if (!loading_ && connection_)
            connection_->setValue(field_, value);
    }

private:
    QString text() const;
    QPointer<DataConnection> connection_;
    QString field_;
    bool loading_ = false;
};

class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    BoundLineEdit(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }

private:
    FieldBinding binding_;
};

// Multi-line plain text.
class BoundTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    BoundTextEdit(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }
    QString text() const { return toPlainText(); }

private:
    FieldBinding binding_;
};

// The rich-text view: shows the field as plain text (never as markup), so a
// stored "<b>" stays visible as typed; the user may format what is on screen
// (fonts, colours), but what is written back is the plain text.
class BoundRichText : public QTextEdit {
    Q_OBJECT
public:
    BoundRichText(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }
    QString text() const { return toPlainText(); }

private:
    FieldBinding binding_;
};

// Editable drop-down box: the list offers suggestions; what is typed is stored.
class BoundComboBox : public QComboBox {
    Q_OBJECT
public:
    BoundComboBox(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }

private:
    FieldBinding binding_;
};

class BoundLabel : public QLabel {
    Q_OBJECT
public:
    BoundLabel(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }

private:
    FieldBinding binding_;
};

// A bound label that also reports clicks, like the program's other labels.
class BoundClickLabel : public ClickLabel {
    Q_OBJECT
public:
    BoundClickLabel(DataConnection* connection, const QString& field, QWidget* parent = nullptr);
    QString dataField() const { return binding_.dataField(); }

signals:
    // The label shows another record's value.
    void shown();

private:
    FieldBinding binding_;
};

// A list through a row source: one item per record of the connection, in its
// order, listing one field (equal texts stay separate items). Picking an item
// makes exactly that record current, by its bookmark; when the connection
// cannot move there, the list stays on the current record and reports no pick.
// Every way the user changes the current item picks it: a click, the arrow and
// page keys, a press on one item and a release on another.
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

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void pick(QListWidgetItem* item);
    void followCurrent();

    QPointer<DataConnection> connection_;
    QString field_;
    bool pressing_ = false;
    bool pressPicked_ = false; // the press of the click under way changed the current item
};

} // namespace yz::ui
