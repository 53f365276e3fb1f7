#include "demo_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace demo {

TimePoint nowSeconds()
{
    return std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
}

std::string isoUtc(TimePoint t)
{
    const std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S.000000Z", &tm);
    return buffer;
}

std::string localDateTime(TimePoint t)
{
    const std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

std::optional<TimePoint> parseLocalDateTime(const std::string &text)
{
    int year, month, day, hour, minute, second;
    char tail;
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day,
                                         &hour, &minute, &second, &tail) != 6) {
        return std::nullopt;
    }
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    std::tm probe = tm;
    const std::time_t tt = std::mktime(&probe);
    // mktime normalises 31 April into 1 May; a real server refuses such a date.
    if (tt == -1 || probe.tm_mday != day || probe.tm_mon != month - 1) {
        return std::nullopt;
    }
    return std::chrono::time_point_cast<std::chrono::seconds>(Clock::from_time_t(tt));
}

std::optional<TimePoint> parseRelativeDate(const std::string &text, TimePoint base, std::string &error)
{
    error.clear();
    if (text.rfind("@now", 0) != 0) {
        return std::nullopt;
    }
    error = "malformed relative date \"" + text + "\"";
    std::size_t i = 4;
    auto t = base;
    while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        const int sign = text[i] == '-' ? -1 : 1;
        ++i;
        // A sign applies to every unit up to the next sign: "-2d4h" is two days and four hours ago.
        bool any = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            long long value = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                value = value * 10 + (text[i++] - '0');
            }
            if (i >= text.size()) {
                return std::nullopt;
            }
            const char unit = text[i++];
            const long long seconds = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
            if (seconds == 0) {
                return std::nullopt;
            }
            t += std::chrono::seconds(sign * value * seconds);
            any = true;
        }
        if (!any) {
            return std::nullopt;
        }
    }
    if (i < text.size()) {
        int hour, minute;
        char tail;
        if (text[i] != '@' || std::sscanf(text.c_str() + i + 1, "%2d:%2d%c", &hour, &minute, &tail) != 2 ||
            text.size() != i + 6 || hour > 23 || minute > 59) {
            return std::nullopt;
        }
        const std::time_t tt = Clock::to_time_t(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = 0;
        tm.tm_isdst = -1;
        t = std::chrono::time_point_cast<std::chrono::seconds>(Clock::from_time_t(std::mktime(&tm)));
    }
    error.clear();
    return t;
}

} // namespace demo
