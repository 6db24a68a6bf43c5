// The data builder's checks of one table's source on any bytes: the table is
// chosen by the first byte, the rest is the source. Besides what the
// sanitizers catch, a source that passes holds at least one record, and in a
// table with 序号 every record has a number of its own from 1 to 2147483647
// (given, or handed out on from the record before, never past the limit).

#include "databuilder.h"

#include "store/schema.h"

#include <QByteArray>

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto& tables = yz::schema::tables();
    const yz::schema::Table& table = tables[data[0] % tables.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const yz::build::SourceCheck c =
        yz::build::checkSource(table.file, table.name, QStringLiteral("source.txt"), bytes);
    for (const QString& e : c.errors)
        if (!e.startsWith(QLatin1String("source.txt:")))
            std::abort();
    if (!c.errors.isEmpty())
        return 0;
    if (c.records < 1)
        std::abort();
    if (yz::schema::hasNumberField(table)) {
        if (c.numbers.size() != size_t(c.records))
            std::abort();
        std::set<qint64> seen;
        for (qint64 n : c.numbers)
            if (n < 1 || n > 2147483647 || !seen.insert(n).second)
                std::abort();
    }
    return 0;
}
