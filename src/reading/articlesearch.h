#pragma once
// The article search's logic that needs no window: which search modes each
// collection offers, the find criterion of a mode, the three input checks in
// their order, the status text of a search, and the window's look after each
// step (its outer size in twips, which area shows, what is reset).

#include <QString>

#include <optional>

namespace yz {

class DataConnection;

// The collections, in the order of the window's choice (Option2 index):
// 古今中外纵横 (砚舟 in yzdata.db) and 历史典籍纵览 (古典名篇 in yzdata1.db).
enum class SearchCollection { Articles = 0, Classics = 1 };
// The search modes, in the order of the window's choice (Option1 index).
enum class SearchMode { Title = 0, Number = 1, Content = 2, Author = 3 };
inline constexpr int kSearchModeCount = 4;

// 历史典籍纵览 has no 序号 and no 作者 to search by.
bool offersMode(SearchCollection collection, SearchMode mode);
QString modeCaption(SearchMode mode);      // "按文章标题", ...
QString modeEcho(SearchMode mode);         // "你选择的查找方式是: " + caption
QString keywordEcho(const QString& typed); // "输入的关键字是:" + the text as typed

// The keyword searched for: the typed text less its leading and trailing
// blanks (the full-width blank of Chinese input among them).
QString searchKeyword(const QString& typed);

// The criterion handed to the connection's find: the field's like text, then
// the keyword between apostrophes. Title, number and author match the whole
// field (the user may type the engine's wildcards * and ? himself); content
// matches anywhere, the keyword standing between two any-run wildcards. The
// connection binds what stands between the apostrophes as a parameter, so an
// apostrophe in the keyword is only text.
QString findCriterion(SearchMode mode, const QString& typed);

// Panel 2 after a search: a prefix, the keyword as typed (blanks kept) and a
// suffix; the title's suffix begins with a blank.
QString searchStatus(SearchMode mode, const QString& typed);

// What the user has chosen and typed. A mode stays chosen when a later choice
// of collection disables it.
struct SearchInput {
    std::optional<SearchCollection> collection;
    std::optional<SearchMode> mode;
    QString typed;
};

// The input checks run in this order and the first that fails stops the
// search: no collection, no mode (a mode the collection does not offer counts
// as none), nothing typed (blanks only count as nothing).
enum class SearchInputFault { None, NoCollection, NoMode, NoKeyword };
SearchInputFault checkSearchInput(const SearchInput& input);
QString inputFaultMessage(SearchInputFault fault);

// Makes the first article that meets the mode's criterion current in the
// collection's connection. NotFound leaves the current record unchanged;
// Failed means the collection could not be searched (its file missing,
// unreadable or refused), and the connection's error event has said why. A
// connection whose file could not be opened is opened again first: the file
// may be back.
enum class FindOutcome { Found, NotFound, Failed };
FindOutcome findArticle(DataConnection& data, SearchMode mode, const QString& typed);

inline const QString kSearchIdleStatus = QStringLiteral("正在《登高望远》里进行文章查找...");
inline const QString kArticleNotFound = QStringLiteral("对不起,没有你所需要的文章！");

// The window's outer size, in twips.
struct FormSize {
    int width;
    int height;
    friend bool operator==(const FormSize&, const FormSize&) = default;
};

// The steps that change the window's form, and the look each leaves. An
// unset field is left as it was.
enum class SearchStep { Load, ModeChosen, Found, NotFound, Cleared };
struct SearchLook {
    std::optional<FormSize> size;
    std::optional<bool> result; // the result frame shown (the picture hidden), or the reverse
    std::optional<bool> echo;   // the "搜索:" label
    bool resetInputs = false;   // mode choices cleared; keyword, mode echo and keyword echo emptied
    bool focusKeyword = false;
    bool idleStatus = false; // panel 2 back to its first text
};
SearchLook searchLook(SearchStep step);

} // namespace yz
