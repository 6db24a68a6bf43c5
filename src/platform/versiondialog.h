#pragma once
// The desktop's question which version of a record to keep: the question on
// top, the two versions side by side under their headings, and one button
// for each answer.

#include "dialogs.h"

#include <QDialog>

namespace yz {

class VersionDialog final : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(const VersionQuestion& question, QWidget* parent = nullptr);
    VersionChoice choice() const { return choice_; }

private:
    VersionChoice choice_ = VersionChoice::Back;
};

} // namespace yz
