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
                       " ?([Zz]|([+-])([0-9]{2})(?::?([0-9]{2})(?::([0-9]{2}))?)?)?)?$"));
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
    if (!match.hasMatch()) {
        return std::nullopt;
    }

    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    if (!date.isValid()) {
        return std::nullopt;
    }

    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        // A QDateTime holds milliseconds: further fraction digits are dropped, not rounded.
        const QString fraction = match.captured(7).left(3).leftJustified(3, u'0');
        time = QTime(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6), fraction.toInt());
        if (!time.isValid()) {
            return std::nullopt;
        }
    }

    QDateTime result;
    if (!match.hasCaptured(8)) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (match.capturedView(8).compare(u"z", Qt::CaseInsensitive) == 0) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int hours = capturedInt(match, 10);
        const int minutes = capturedInt(match, 11);
        const int seconds = capturedInt(match, 12);
        if (hours > 23 || minutes > 59 || seconds > 59) {
            return std::nullopt;
        }
        const int sign = match.capturedView(9) == u"-" ? -1 : 1;
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60 + seconds));
    }
    // A local time inside a daylight-saving gap does not exist.
    if (!result.isValid() || (!match.hasCaptured(8) && result.time() != time)) {
        return std::nullopt;
    }
    return result;
}

QString toIsoString(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        return QString();
    }
    const int offset = dateTime.offsetFromUtc();
    const QString format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");
    // Historic local mean times have offsets in seconds, which ±HH:MM can't carry: they go as UTC,
    // unless UTC would fall outside the years 1 to 9999 that a four-digit year can say.
    const int utcYear = dateTime.toUTC().date().year();
    const bool utcReadable = utcYear >= 1 && utcYear <= 9999;
    if (dateTime.timeSpec() == Qt::UTC || (offset % 60 != 0 && utcReadable)) {
        return dateTime.toUTC().toString(format) + u'Z';
    }
    // Local times carry their offset too, so the moment survives a change of time zone.
    const int magnitude = std::abs(offset);
    QString text = dateTime.toString(format) + QStringLiteral("%1%2:%3")
                                                   .arg(QChar(offset < 0 ? u'-' : u'+'))
                                                   .arg(magnitude / 3600, 2, 10, QChar(u'0'))
                                                   .arg(magnitude / 60 % 60, 2, 10, QChar(u'0'));
    if (magnitude % 60 != 0) {
        text += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QChar(u'0'));
    }
    return text;
}
