#pragma once
// 百炼成钢 question editor: one connection on one of the three question tables
// at a time, chosen with the type buttons. The questions added here are the
// ones the self-test draws.

#include "editors/editorwindow.h"

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace yz::ui {
class BoundComboBox;
class BoundTextEdit;
class ClickLabel;
class HoverGroup;
class PanelStatusBar;
class ShapeControl;
} // namespace yz::ui

namespace yz::editors {

class frmshiti final : public EditorWindow {
    Q_OBJECT
public:
    explicit frmshiti(QWidget* parent = nullptr);
    ~frmshiti() override;

    // The chosen type button, -1 before one is chosen.
    int chosenType() const { return chosenType_; }
    QString statusText(int panel) const;
    std::optional<QString> incompleteMessage() const override;
    // An explanation that names another letter than the answer.
    std::optional<QString> writeWarning() const override;

protected:
    void closing() override;

private:
    void buildWindow();
    void buildQuestionFrame(QWidget* frame1);
    void buildHoverLooks();
    void wire();
    void load();

    void chooseType(int index);
    // Enables the bound controls and the two editing buttons.
    void check();
    void clearOrAdd();
    void deleteQuestion();
    void showStoredCount();
    // The explanation is a multiple-choice question's only: shown for 选择题
    // (greyed until the type is chosen), hidden for the other two.
    void showExplanationFor(int type);

    int chosenType_ = -1;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    ui::BoundComboBox* Combo1 = nullptr;  // 难度
    ui::BoundComboBox* Combo2 = nullptr;  // 属性
    ui::BoundTextEdit* txtnr = nullptr;   // 内容
    ui::BoundTextEdit* txtdaan = nullptr; // 答案
    QWidget* Picturejiexi = nullptr;      // the explanation's panel
    QLabel* lbljiexi = nullptr;
    ui::BoundTextEdit* txtjiexi = nullptr; // 解析, in the companion table
    std::array<QRadioButton*, 3> Option1{};
    std::array<QLabel*, 4> lblLabels{};
    QLabel* Label4 = nullptr;
    ui::ClickLabel* Label5 = nullptr;
    ui::ShapeControl* Shape1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    OperationButtons ops_;
    ui::PanelStatusBar* StatusBar1 = nullptr;
    ui::HoverGroup* musicHover_ = nullptr;
    ui::HoverGroup* hintHover_ = nullptr;
};

} // namespace yz::editors
