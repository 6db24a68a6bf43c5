#pragma once
// The record navigator of a data connection: first, previous, caption, next,
// last. It moves the very cursor the window's own buttons move, and like them
// stops on the first and last record instead of leaving the connection
// without a current one.

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace yz {
class DataConnection;
}

namespace yz::ui {

class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    RecordNavigator(DataConnection* connection, QWidget* parent = nullptr);

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

private:
    QPointer<DataConnection> connection_;
    QLabel* caption_;
};

} // namespace yz::ui
