#pragma once
// Test doubles of the platform services: they record what the program asked
// for and answer with what the test set up.

#include "services.h"

#include <QList>

namespace yz::doubles {

struct SoundCall {
    QString api; // "mciExecute" or "mciSendString"
    QString command;
    bool operator==(const SoundCall&) const = default;
};

class RecordingSound final : public SoundCommands {
public:
    void mciExecute(const QString& command) override { calls.append({"mciExecute", command}); }
    QString mciSendString(const QString& command) override {
        calls.append({"mciSendString", command});
        return {};
    }
    QStringList commands() const {
        QStringList out;
        for (const auto& c : calls)
            out << c.command;
        return out;
    }
    QList<SoundCall> calls;
};

class RecordingShell final : public Shell {
public:
    bool open(const QString& target, int showState) override {
        opened.append({target, showState});
        return answer;
    }
    QList<QPair<QString, int>> opened;
    bool answer = true;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime t = {}) : time(std::move(t)) {}
    QDateTime now() const override { return time; }
    QDateTime time;
};

// Hands out the queued numbers in turn, then repeats the last one.
class ScriptedRandom final : public Random {
public:
    void randomize() override { ++seeded; }
    double rnd() override {
        if (values.isEmpty())
            return 0.0;
        return values.size() > 1 ? values.takeFirst() : values.first();
    }
    QList<double> values;
    int seeded = 0;
};

class FakeScreen final : public Screen {
public:
    QSize sizePx() const override { return size; }
    QPoint cursorPx() const override { return cursor; }
    QSize size{1024, 768};
    QPoint cursor;
};

class RecordingWordProcessor final : public WordProcessor {
public:
    bool openDocument(const QString& path) override {
        opened << path;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

} // namespace yz::doubles
