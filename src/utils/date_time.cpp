#include "utils/date_time.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

// date [ (T|space) HH:MM [:SS [.fraction]] [ [space] (Z | ±HH | ±HH:MM | ±HHMM) ] ]
const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})"
                       "(?:[Tt ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?"
                       " ?([Zz]|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    return pattern;
}

int capturedInt(const QRegularExpressionMatch &match, int group)
{
    const QStringView text = match.capturedView(group);
    return text.isEmpty() ? 0 : text.toInt();
}

} // namespace

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QRegularExpressionMatch match = dateTimePattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    if (!date.isValid())
        return std::nullopt;

    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        // A QDateTime holds milliseconds: further fraction digits are dropped, not rounded.
        const QString fraction = match.captured(7).left(3).leftJustified(3, u'0');
        time = QTime(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6), fraction.toInt());
        if (!time.isValid())
            return std::nullopt;
    }

    QDateTime result;
    if (!match.hasCaptured(8)) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (match.capturedView(8).compare(u"z", Qt::CaseInsensitive) == 0) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int hours = capturedInt(match, 10);
        const int minutes = capturedInt(match, 11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = match.capturedView(9) == u"-" ? -1 : 1;
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    }
    // A local time inside a daylight-saving gap does not exist.
    if (!result.isValid() || (!match.hasCaptured(8) && result.time() != time))
        return std::nullopt;
    return result;
}

QString toIsoString(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const int offset = dateTime.offsetFromUtc();
    // Historic local mean times have offsets in seconds, which ±HH:MM can't carry.
    if (dateTime.timeSpec() == Qt::UTC || offset % 60 != 0)
        return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + u'Z';
    // Local times carry their offset too, so the moment survives a change of time zone.
    const int minutes = std::abs(offset) / 60;
    return dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(minutes / 60, 2, 10, QChar(u'0'))
               .arg(minutes % 60, 2, 10, QChar(u'0'));
}
