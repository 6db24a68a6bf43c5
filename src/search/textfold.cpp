#include "textfold.h"

#include <algorithm>

namespace yz::search {
namespace {

constexpr int kShift = 21; // code points need 21 bits

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == 0x00A0;
}

// The code points of a text, unpaired surrogates kept as they are.
template <typename F> void forEachCodePoint(const QString& s, F f) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i).unicode(), s.at(i + 1).unicode());
            ++i;
        }
        f(c);
    }
}

} // namespace

QChar foldChar(QChar c) {
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) // full-width forms of the ASCII characters
        u = char16_t(u - 0xFEE0);
    else if (u == 0x3000) // ideographic space
        u = ' ';
    if (u >= 'A' && u <= 'Z')
        u = char16_t(u + ('a' - 'A'));
    return QChar(u);
}

QString fold(const QString& text) {
    QString out = text;
    QChar* d = out.data();
    for (qsizetype i = 0; i < out.size(); ++i)
        d[i] = foldChar(d[i]);
    return out;
}

QStringList queryWords(const QString& typed) {
    QStringList words;
    QString word;
    const QString folded = fold(typed);
    const auto flush = [&] {
        if (!word.isEmpty() && !words.contains(word))
            words << word;
        word.clear();
    };
    for (QChar c : folded) {
        if (isBlank(c.unicode()))
            flush();
        else
            word += c;
    }
    flush();
    return words;
}

std::vector<qint64> pairKeys(const QString& folded) {
    std::vector<qint64> keys;
    keys.reserve(size_t(folded.size()) * 2);
    char32_t prev = 0;
    bool havePrev = false;
    forEachCodePoint(folded, [&](char32_t c) {
        if (isBlank(c)) {
            havePrev = false;
            return;
        }
        keys.push_back(qint64(c) << kShift);
        if (havePrev)
            keys.push_back((qint64(prev) << kShift) | qint64(c));
        havePrev = true;
        prev = c;
    });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<qint64> wordKeys(const QString& foldedWord) {
    std::vector<qint64> keys;
    char32_t prev = 0;
    bool havePrev = false;
    forEachCodePoint(foldedWord, [&](char32_t c) {
        if (havePrev)
            keys.push_back((qint64(prev) << kShift) | qint64(c));
        havePrev = true;
        prev = c;
    });
    if (keys.empty() && havePrev)
        keys.push_back(qint64(prev) << kShift);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool keysAreExact(const QString& foldedWord) {
    int count = 0;
    bool zero = false;
    forEachCodePoint(foldedWord, [&](char32_t c) {
        ++count;
        zero = zero || c == 0;
    });
    // A NUL as the second character would read as the first one's own key.
    return count <= 2 && !zero;
}

qsizetype find(const QString& folded, const QString& foldedWord, qsizetype from) {
    return folded.indexOf(foldedWord, from, Qt::CaseSensitive);
}

} // namespace yz::search
