#pragma once
// What every editor window has: the one data connection Data1 with its
// editing steps, the 选择操作 frame of four buttons, the data-error message,
// the hand-over to another window, and a close that never loses an edit.
//
// A new record is kept only when it is complete: leaving one the user has
// filled in part of (an arrow, another question type, closing, 添加其他)
// shows the editor's own incomplete-input message and lets the user go back
// to it or discard it. Where nobody can be asked (the end of the program) it
// is stored as it is, so that nothing typed is lost.

#include "editors/editorsession.h"

#include <QCursor>
#include <QWidget>

#include <optional>

class QGroupBox;
class QPushButton;

namespace yz {
class DataConnection;
enum class DataError;
} // namespace yz

namespace yz::editors {

// The editors' own mouse pointer over their buttons and entries: a writing
// brush, its tip the hot spot.
QCursor editorPointer();

// The heading font of the editors: 宋体 10.5 pt bold.
QFont headingFont();

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    DataConnection* connection() const { return Data1; }

    struct OperationButtons {
        QGroupBox* frame = nullptr;
        QPushButton* cmdAdd = nullptr;
        QPushButton* cmdDelete = nullptr;
        QPushButton* Command1 = nullptr;
        QPushButton* cmdClose = nullptr;
    };
    struct OperationLook {
        QString frameName;
        bool blueBoldCaption = true; // else in the window's text colour
        QColor buttonBack;
        QString addTooltip;
        QString deleteTooltip;
        bool pointerOnAll = true; // else cmdDelete and cmdClose keep the arrow
    };

    // The message of the add button's checks for what the form shows now;
    // nullopt when the form is complete.
    virtual std::optional<QString> incompleteMessage() const = 0;
    // A warning about the edits about to be written (they contradict one
    // another); nullopt when there is none. The user may go back to the form
    // or have them written as they are.
    virtual std::optional<QString> writeWarning() const { return std::nullopt; }

protected:
    EditorWindow(const QString& name, QWidget* parent);
    ~EditorWindow() override;

    // True when the form may be left: it is no new record the user has
    // filled in part of, or the user chose to discard that record (it is
    // dropped). False when the user goes back to it.
    bool mayLeaveNewRecord();
    // mayLeaveNewRecord(), then the write warning: true when the edits may be
    // written (or were dropped), false when the user goes back to the form.
    bool mayLeaveRecord();
    // Writes what is pending and lets go of the file while the window is
    // still whole; each editor's destructor calls it first.
    void closeConnection();

    // The frame "选择操作" and its four buttons, top to bottom, in a frame of
    // the given place (twips in parent). 添加其他 and 关闭窗口 are wired here:
    // the first hands over to the chooser, the second to `closeReturnsTo`.
    OperationButtons buildOperations(QWidget* parent, const OperationLook& look, const QRect& place,
                                     const QString& closeReturnsTo);

    // Closes this window, then shows `window`; stays open when that cannot be done.
    void leaveTo(const QString& window);

    // Asks about an incomplete new record, then writes a pending edit; a
    // write the file refuses keeps the window open with everything typed
    // still in place (the data-error message says why) unless the user
    // chooses to discard it. Then closing() runs and the window closes.
    void closeEvent(QCloseEvent* event) override;
    virtual void closing() {}

    DataConnection* Data1 = nullptr;
    EditorSession session_;

private:
    void showDataError(DataError code, const QString& text);
};

} // namespace yz::editors
