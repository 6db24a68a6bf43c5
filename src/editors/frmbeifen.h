#pragma once
// The safety-net window, opened from the add-content chooser: the backups of
// the material files and the deleted records, each restorable, and the
// material's export to and import from the content text format. The work is
// the store's (safekeeping.h, materialio.h); this window lists, asks and reports.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace yz::editors {

// Shows the store's backup failures (once a run) in a message box, after the
// write that met them has finished.
void installBackupFailureReports();

class frmbeifen final : public QWidget {
    Q_OBJECT
public:
    explicit frmbeifen(QWidget* parent = nullptr);

    // Reads the log and the backups folder again.
    void reload();

private:
    void buildWindow();
    void restoreRecord();
    void restoreFile();
    void exportChosen();
    void importFile();
    void note(const QString& text);

    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* List1 = nullptr;    // deleted records
    QTreeWidget* List2 = nullptr;    // backups
    QComboBox* Combo1 = nullptr;     // what to export
    QPlainTextEdit* Text1 = nullptr; // the import and export report
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdRestoreFile = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace yz::editors
