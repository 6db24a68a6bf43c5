#pragma once
// 全文搜索: one box that finds a word in all the material. Typing searches
// after a short pause, on the search service's thread; the hits are listed by
// kind with their counts, each with its title and a line around the match,
// and opening one shows the record in the window that owns it.

#include "searchindex.h"

#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace yz::ui {
class PanelStatusBar;
}

namespace yz::search {

class SearchService;

class Frmsousuo : public QWidget {
    Q_OBJECT
public:
    explicit Frmsousuo(QWidget* parent = nullptr);
    ~Frmsousuo() override;

    // What typing waits for before it searches, in ms.
    static constexpr int kPause = 250;
    // Hits listed per kind; the count covers all of them.
    static constexpr int kListedPerKind = search::kListedPerKind;

    QString statusText(int panel) const;
    // Searches what the box holds now, without the pause (Enter does this).
    void searchNow();
    bool isSearching() const { return running_ != 0; }
    // The hits listed so far, by kind.
    const std::vector<Hit>& hits(Kind kind) const { return hits_[size_t(kind)]; }
    // All hits found so far, listed or not.
    int hitCount() const;
    // Opens the hit of a list row (a hit row; a kind row opens nothing).
    void open(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void wire();
    void clearHits();
    void addHits(int search, const std::vector<Hit>& hits, const Counts& counts);
    void finished(int search, bool complete);
    void showCounts();
    QTreeWidgetItem* kindRow(Kind kind);
    void setStatus(const QString& text);

    SearchService* service_ = nullptr;
    int running_ = 0; // the number of the search whose hits are listed
    QString searched_;
    std::array<std::vector<Hit>, kKinds> hits_;
    Counts counts_{};
    std::array<QTreeWidgetItem*, kKinds> kindRows_{};

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* List1 = nullptr;
    QTimer* Timer1 = nullptr;
    ui::PanelStatusBar* StatusBar1 = nullptr;
};

} // namespace yz::search
