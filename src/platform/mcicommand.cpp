#include "mcicommand.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace yz::mci {
namespace {

struct Token {
    QString text;
    bool quoted = false;
    qsizetype begin = 0; // span in the command text, quotes included
    qsizetype end = 0;
};

QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && s[i].isSpace())
            ++i;
        if (i >= n)
            break;
        Token t;
        t.begin = i;
        if (s[i] == u'"') {
            t.quoted = true;
            qsizetype close = s.indexOf(u'"', i + 1);
            if (close < 0)
                close = n; // an unclosed quote runs to the end, as the platform takes it
            t.text = s.mid(i + 1, close - i - 1);
            i = qMin(close + 1, n);
        } else {
            while (i < n && !s[i].isSpace())
                ++i;
            t.text = s.mid(t.begin, i - t.begin);
        }
        t.end = i;
        out << t;
    }
    return out;
}

Verb verbOf(const QString& word) {
    static const QList<QPair<QString, Verb>> verbs = {
        {"open", Verb::Open},   {"close", Verb::Close},   {"play", Verb::Play},
        {"pause", Verb::Pause}, {"resume", Verb::Resume}, {"stop", Verb::Stop},
        {"seek", Verb::Seek},   {"status", Verb::Status},
    };
    for (const auto& [name, verb] : verbs)
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return verb;
    return Verb::Unknown;
}

bool is(const QString& word, const char* flag) {
    return word.compare(QLatin1String(flag), Qt::CaseInsensitive) == 0;
}

// Flag words that may end an unquoted device name, per verb.
bool startsFlag(Verb verb, const QString& w) {
    if (is(w, "wait") || is(w, "notify"))
        return true;
    switch (verb) {
    case Verb::Open:
        return is(w, "alias") || is(w, "type") || is(w, "shareable");
    case Verb::Play:
        return is(w, "from") || is(w, "to") || is(w, "repeat");
    case Verb::Seek:
        return is(w, "to");
    case Verb::Status:
        return is(w, "length") || is(w, "position") || is(w, "mode") || is(w, "ready");
    default:
        return false;
    }
}

constexpr double kLargestPosition = 4294967295.0;

std::optional<Position> positionOf(const QString& word) {
    if (is(word, "start"))
        return Position{Position::Start, 0};
    if (is(word, "end"))
        return Position{Position::End, 0};
    QString w = word;
    w.replace(u',', u'.'); // a fraction written with a comma separator
    bool ok = false;
    const double v = w.toDouble(&ok);
    // The interpreter's positions are 32-bit unsigned; a number outside them,
    // infinity and NaN are no position (and would not convert to a whole number).
    if (!ok || !(v >= 0 && v <= kLargestPosition))
        return std::nullopt;
    return Position{Position::Millis, qint64(v + 0.5)};
}

// Reads the flags from `tokens[at]` on; false at the first word that fits nowhere.
bool readFlags(Command& c, const QList<Token>& tokens, qsizetype at) {
    auto value = [&](qsizetype i) -> const Token* {
        return i < tokens.size() ? &tokens[i] : nullptr;
    };
    for (qsizetype i = at; i < tokens.size(); ++i) {
        const QString& w = tokens[i].text;
        if (is(w, "wait")) {
            c.wait = true;
        } else if (is(w, "notify")) {
            c.notify = true;
        } else if (c.verb == Verb::Open && (is(w, "alias") || is(w, "type")) && value(i + 1)) {
            (is(w, "alias") ? c.alias : c.type) = tokens[++i].text;
        } else if (c.verb == Verb::Open && is(w, "shareable")) {
        } else if (c.verb == Verb::Play && is(w, "repeat")) {
            c.repeat = true;
        } else if ((c.verb == Verb::Play && (is(w, "from") || is(w, "to"))) ||
                   (c.verb == Verb::Seek && is(w, "to"))) {
            auto p = value(i + 1) ? positionOf(tokens[i + 1].text) : std::nullopt;
            if (!p || (c.verb == Verb::Play && p->kind != Position::Millis)) {
                c.unexpected = w;
                return false;
            }
            (is(w, "from") ? c.from : c.to) = p;
            ++i;
        } else if (c.verb == Verb::Status && c.item == StatusItem::None) {
            c.item = is(w, "length")     ? StatusItem::Length
                     : is(w, "position") ? StatusItem::Position
                     : is(w, "mode")     ? StatusItem::Mode
                     : is(w, "ready")    ? StatusItem::Ready
                                         : StatusItem::Unknown;
        } else {
            c.unexpected = w;
            return false;
        }
    }
    return true;
}

} // namespace

Command parse(const QString& text, const KnownDevice& known) {
    Command c;
    const QList<Token> tokens = tokenize(text);
    if (tokens.isEmpty())
        return c;
    c.verb = verbOf(tokens[0].text);
    if (c.verb == Verb::Unknown || tokens.size() < 2) {
        c.unexpected = tokens[0].text;
        return c;
    }

    qsizetype afterDevice = 2;
    if (tokens[1].quoted) {
        c.device = tokens[1].text;
    } else {
        // The name keeps the command's own spacing between its words.
        auto span = [&](qsizetype last) {
            return text.mid(tokens[1].begin, tokens[last].end - tokens[1].begin);
        };
        qsizetype last = -1;
        if (known) {
            for (qsizetype j = tokens.size() - 1; j >= 1 && last < 0; --j) {
                Command probe = c;
                if (known(span(j)) && readFlags(probe, tokens, j + 1))
                    last = j;
            }
        }
        if (last < 0) {
            last = 1;
            while (last + 1 < tokens.size() && !startsFlag(c.verb, tokens[last + 1].text))
                ++last;
        }
        c.device = span(last);
        afterDevice = last + 1;
    }
    readFlags(c, tokens, afterDevice);

    // "open sequencer!file": the device kind written before the file.
    if (c.verb == Verb::Open && c.type.isEmpty()) {
        qsizetype bang = c.device.indexOf(u'!');
        if (bang > 0) {
            c.type = c.device.left(bang);
            c.device = c.device.mid(bang + 1);
        }
    }
    return c;
}

QString resolvePath(const QString& name, const QString& baseDir) {
    QString path = QString(name).replace(u'\\', u'/');
    if (QDir::isRelativePath(path))
        path = (baseDir.isEmpty() ? QDir::currentPath() : baseDir) + u'/' + path;
    path = QDir::cleanPath(path);
    if (QFileInfo::exists(path))
        return path;

    // Walk down from the root, taking the exact part where it exists and
    // otherwise the first entry that matches without regard to case.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString exact = QDir(at).filePath(parts[i]);
        if (QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        QStringList entries = QDir(at).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(entries.cbegin(), entries.cend(), [&](const QString& e) {
            return e.compare(parts[i], Qt::CaseInsensitive) == 0;
        });
        if (match == entries.cend())
            return path;
        at = QDir(at).filePath(*match);
    }
    return at;
}

bool fileExists(const QString& name, const QString& baseDir) {
    return QFileInfo(resolvePath(name, baseDir)).isFile();
}

QString deviceType(const QString& fileName, const QString& typeWord) {
    if (!typeWord.isEmpty()) {
        if (is(typeWord, "waveaudio"))
            return QStringLiteral("waveaudio");
        if (is(typeWord, "sequencer"))
            return QStringLiteral("sequencer");
        return {};
    }
    const QString ext = QFileInfo(QString(fileName).replace(u'\\', u'/')).suffix().toLower();
    if (ext == u"wav")
        return QStringLiteral("waveaudio");
    if (ext == u"mid" || ext == u"midi" || ext == u"rmi")
        return QStringLiteral("sequencer");
    return {};
}

} // namespace yz::mci
