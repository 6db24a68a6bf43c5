#include "smf.h"

#include <QList>

#include <algorithm>
#include <map>

namespace yz::smf {
namespace {

class Reader {
public:
    Reader(const QByteArray& b, qsizetype at, qsizetype end) : b_(b), at_(at), end_(end) {}
    bool atEnd() const { return at_ >= end_; }
    bool ok() const { return ok_; }
    quint8 byte() {
        if (at_ >= end_) {
            ok_ = false;
            return 0;
        }
        return quint8(b_[at_++]);
    }
    quint8 peek() const { return at_ < end_ ? quint8(b_[at_]) : 0; }
    quint32 big(int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    quint32 vlq() {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            quint8 c = byte();
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80))
                return v;
        }
        ok_ = false;
        return v;
    }
    void skip(quint32 n) {
        if (qint64(n) > end_ - at_) {
            ok_ = false;
            at_ = end_;
        } else {
            at_ += n;
        }
    }

private:
    const QByteArray& b_;
    qsizetype at_, end_;
    bool ok_ = true;
};

} // namespace

Info read(const QByteArray& file) {
    Info info;
    Reader head(file, 0, file.size());
    if (!file.startsWith("MThd") || file.size() < 14)
        return info;
    head.skip(4);
    const quint32 headerLength = head.big(4);
    info.format = int(head.big(2));
    const int declaredTracks = int(head.big(2));
    const quint16 division = quint16(head.big(2));
    if (headerLength < 6 || info.format > 2 || division == 0)
        return info;

    // Ticks to milliseconds: by tempo (microseconds per quarter) for metrical
    // time, by frames per second for the SMPTE kind.
    std::map<quint64, quint32> tempo{{0, 500000}};
    quint64 lastTick = 0;
    qsizetype at = 8 + qsizetype(headerLength);
    while (at + 8 <= file.size()) {
        Reader chunk(file, at, file.size());
        const QByteArray id = file.mid(at, 4);
        chunk.skip(4);
        const quint32 length = chunk.big(4);
        const qsizetype body = at + 8;
        if (qint64(length) > file.size() - body)
            return info;
        at = body + length;
        if (id != "MTrk")
            continue;
        ++info.tracks;
        Reader r(file, body, body + length);
        quint64 tick = 0;
        quint8 status = 0;
        bool ended = false;
        while (!r.atEnd() && r.ok() && !ended) {
            tick += r.vlq();
            quint8 c = r.peek();
            if (c & 0x80) {
                status = r.byte();
            } else if (status == 0 || status >= 0xF0) {
                return info; // data byte with no running status
            }
            if (status == 0xFF) {
                quint8 type = r.byte();
                quint32 len = r.vlq();
                if (type == 0x51 && len == 3) {
                    tempo[tick] = r.big(3);
                } else {
                    r.skip(len);
                }
                ended = type == 0x2F;
                status = 0;
            } else if (status == 0xF0 || status == 0xF7) {
                r.skip(r.vlq());
                status = 0;
            } else {
                quint8 kind = status & 0xF0;
                quint8 d1 = r.byte();
                quint8 d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : r.byte();
                if (kind == 0x90 && d2 > 0)
                    ++info.noteOns;
                (void)d1;
            }
        }
        if (!r.ok() || !ended)
            return info;
        lastTick = std::max(lastTick, tick);
    }
    if (info.tracks == 0 || info.tracks != declaredTracks)
        return info;

    double ms = 0;
    if (division & 0x8000) {
        int fps = -qint8(division >> 8);
        int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0)
            return info;
        ms = double(lastTick) * 1000.0 / (fps * perFrame);
    } else {
        quint64 from = 0;
        quint32 us = 500000;
        for (auto it = tempo.begin(); it != tempo.end() && it->first < lastTick; ++it) {
            ms += double(it->first - from) * us / 1000.0 / division;
            from = it->first;
            us = it->second;
        }
        ms += double(lastTick - from) * us / 1000.0 / division;
    }
    info.lengthMs = qint64(ms + 0.5);
    info.valid = true;
    return info;
}

} // namespace yz::smf
