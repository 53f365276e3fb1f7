// The export file names built from server text (a subject, a class): whatever the text, the name
// stays one name inside the chosen folder. The first byte says where the subject ends and the
// class begins.

#include "fuzz_support.h"

#include "export/export_file.h"
#include "export/question_paper.h"
#include "export/results_workbook.h"

#include <QDir>

namespace {

void checkName(const QString &name, const QString &from)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        name.contains(QStringLiteral(".."))) {
        fuzz::fail("a file name that leaves its folder:", name + QStringLiteral(" <- ") + from);
    }
    const QString folder = QStringLiteral("/exports");
    if (QDir::cleanPath(QDir(folder).filePath(name)) != folder + u'/' + name) {
        fuzz::fail("a file name that is not one name in its folder:", name + QStringLiteral(" <- ") + from);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t split = std::min<size_t>(data[0], size - 1);
    const QString subject = fuzz::text(data + 1, split);
    const QString className = fuzz::text(data + 1 + split, size - 1 - split);
    const QDateTime now(QDate(2025, 3, 14), QTime(10, 22, 33), Qt::LocalTime);

    for (const QString &part : {subject, className}) {
        for (const QString &safe : {safeFileNamePart(part), pathSafeFileNamePart(part)}) {
            if (safe.contains(u'/') || safe.contains(u'\\') || safe.contains(QChar(0)) ||
                safe.contains(QStringLiteral(".."))) {
                fuzz::fail("a name part that leads out of its folder:", safe);
            }
        }
    }
    checkName(questionPaperFileName(subject, className, now), subject + u'|' + className);
    checkName(resultsWorkbookFileName(className, now), className);
    checkName(resultsWorkbookFileName(std::nullopt, now), QStringLiteral("(no class)"));
    return 0;
}
