#pragma once
// The record editor family: one window class, RecordEditor, built from a
// design that holds everything in which the members differ (table, fields and
// their places, texts, checks, delete confirmation, where closing returns to).
// frmcaozuo (专题), Frmtjiamci (名词) and frmdgwytjia (砚舟) are RecordEditor
// with their own design.

#include "editors/editorwindow.h"
#include "platform/dialogs.h"
#include "ui/statusbar.h"

#include <QRect>

#include <vector>

class QLabel;

namespace yz::ui {
class HoverGroup;
}

namespace yz::editors {

struct FieldControlDesign {
    enum class Kind { Line, Combo, Text, Rich };
    Kind kind;
    QString name; // control name
    QString field;
    QRect place; // twips, in the controls' container
    QString tooltip;
    QString labelName;
    QString labelText;
    QRect labelPlace;
    QString labelTooltip = {};
    int maxChars = 0; // 0: no limit
    QColor textColor = {};
};

// A label that only explains (no field).
struct NoteDesign {
    QString name;
    QString text;
    QRect place; // twips, in the controls' container
};

struct DeleteConfirmation {
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
    QString title;
    MsgResult keeps; // the one answer that keeps the record; any other deletes
};

struct RecordEditorDesign {
    QString name;
    QString caption;
    QRect window; // twips on the screen, outer size
    QColor backColor = {};

    QString table;
    QString returnsTo; // shown by 关闭窗口

    QString headingName;
    QString headingText;
    QRect headingPlace;
    QRect navigatorPlace;

    // frmcaozuo and frmdgwytjia hold their controls in the captionless frame
    // Frame1 at 0, 615; Frmtjiamci holds them on the window.
    bool controlsInFrame = true;
    std::vector<FieldControlDesign> fields;
    std::vector<NoteDesign> notes;
    QStringList comboItems; // the drop-down box's list at load, its text the first
    QString comboName = QStringLiteral("Combo1");

    EditorWindow::OperationLook operations;
    QRect operationsPlace; // in the controls' container
    QString addedCaption;  // cmdAdd once a blank form is shown
    QString addedTooltip;
    std::vector<FieldCheck> checks;
    DeleteConfirmation confirmDelete;

    QString hintName;
    QString hintText;
    QColor hintColor;
    QRect hintPlace;      // in the controls' container
    QString hintHiddenBy; // the frame whose background hides the hint again
    QRect picturePlace;   // Image2, "耕耘的汗水和收获的果实成正比！"
    bool pictureCloses = false;

    std::vector<ui::StatusPanel> statusPanels; // none: no status bar
};

const RecordEditorDesign& topicEditorDesign();   // frmcaozuo
const RecordEditorDesign& termEditorDesign();    // Frmtjiamci
const RecordEditorDesign& articleEditorDesign(); // frmdgwytjia

class RecordEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit RecordEditor(const RecordEditorDesign& design, QWidget* parent = nullptr);
    ~RecordEditor() override;

    const RecordEditorDesign& design() const { return design_; }
    // What the form shows for a field (the bound control's text).
    QString shownText(const QString& field) const;
    std::optional<QString> incompleteMessage() const override;

private:
    void buildWindow();
    void buildFields(QWidget* container);
    void buildHover(QWidget* container);
    void load();

    void clearOrAdd();
    void deleteRecord();
    void showBlankFormLook();
    void onReposition();

    const RecordEditorDesign& design_;
    std::vector<std::pair<QString, QWidget*>> bound_; // field → control
    OperationButtons ops_;
    QLabel* hint_ = nullptr;
    ui::HoverGroup* hover_ = nullptr;
};

class frmcaozuo final : public RecordEditor {
    Q_OBJECT
public:
    explicit frmcaozuo(QWidget* parent = nullptr) : RecordEditor(topicEditorDesign(), parent) {}
};

class Frmtjiamci final : public RecordEditor {
    Q_OBJECT
public:
    explicit Frmtjiamci(QWidget* parent = nullptr) : RecordEditor(termEditorDesign(), parent) {}
};

class frmdgwytjia final : public RecordEditor {
    Q_OBJECT
public:
    explicit frmdgwytjia(QWidget* parent = nullptr) : RecordEditor(articleEditorDesign(), parent) {}
};

} // namespace yz::editors
