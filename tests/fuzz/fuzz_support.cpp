#include "fuzz_support.h"

#include <QAbstractItemModel>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void ensureApplication()
{
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "orvanta-fuzz";
    static char *argv[] = {name, nullptr};
    // Lives until exit: the fuzzer never returns to a caller that could delete it.
    new QCoreApplication(argc, argv);
}

std::optional<json> parseJson(const uint8_t *data, size_t size)
{
    json parsed = json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

void readEveryRow(const QAbstractItemModel &model)
{
    const QHash<int, QByteArray> roles = model.roleNames();
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0);
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            (void)model.data(index, it.key());
        }
    }
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzz
